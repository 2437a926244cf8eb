// Times of the pocketbf program itself as a process: its start, and a batch run with its output
// to /dev/null, to a file and to a pipe, beside the time the route itself takes for the same bytes.
#pragma once

#include <stdint.h>

#include <string>

enum class OutputTo { Null, File, Pipe };

// The median wall time over `runs` of `pocketbf --run program`, its standard output going where
// `to` says (a pipe is drained by this process as a reader would); a negative time if it failed.
double batchRunSeconds(const std::string& pocketbf, const std::string& program, OutputTo to,
                       int runs);

// Medians of a batch run's wall time to each route, and of a plain writer's (a child of this
// process writing the same bytes in blocks of 64 KB and nothing else) to each: what the writer
// takes more into a pipe or a file than into /dev/null is the route's own cost (the kernel's
// copies and the reader's), which no writer of those bytes can avoid.
struct RouteTimes {
    double run[3];    // by OutputTo
    double writer[3]; // by OutputTo
};

// The samples of each alternate, so that a change in the machine's load falls on all of them;
// false if a run failed.
bool measureRoutes(const std::string& pocketbf, const std::string& program, uint64_t bytes,
                   int runs, RouteTimes& times);
