// Times of the pocketbf program itself as a process: its start, and a batch run with its output
// to /dev/null, to a file and to a pipe.
#pragma once

#include <string>

enum class OutputTo { Null, File, Pipe };

// The median wall time over `runs` of `pocketbf --run program`, its standard output going where
// `to` says (a pipe is drained by this process as a reader would); a negative time if it failed.
double batchRunSeconds(const std::string& pocketbf, const std::string& program, OutputTo to,
                       int runs);
