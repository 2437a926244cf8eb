/*
 * Times child processes by wall clock, each with its standard output on /dev/null, a file or a
 * pipe. oneRun opens the sink, lets a starter launch the child (the real program, or a forked
 * plain writer), drains the pipe if there is one, then waits for the exit. The two public
 * functions repeat that and take medians. A failed run comes back as -1 and ends the whole
 * measurement.
 */
#include "bench/process_times.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

extern char** environ;

namespace {

const char outputFile[] = "/tmp/pocketbf-bench-output";

// Where the child's standard output goes: a descriptor, and the pipe's end to drain if any.
struct Sink {
    int childOut = -1;
    int drain = -1;
};

Sink openSink(OutputTo to) {
    Sink sink;
    if (to == OutputTo::Pipe) {
        int ends[2];
        // A failed pipe leaves childOut at -1, which oneRun takes as failure before starting
        // anything.
        if (pipe(ends) != 0) return sink;
        sink.drain = ends[0];
        sink.childOut = ends[1];
    } else {
        const char* path = to == OutputTo::Null ? "/dev/null" : outputFile;
        // Truncating makes each run write into an empty file, not over the previous run's bytes.
        sink.childOut = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    return sink;
}

// Starts a child with standard output on sink.childOut (and sink.drain closed in it): its pid, or
// -1.
using Starter = std::function<pid_t(const Sink& sink)>;

pid_t spawnRun(const std::string& pocketbf, const std::string& program, const Sink& sink) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sink.childOut, STDOUT_FILENO);
    if (sink.drain >= 0) posix_spawn_file_actions_addclose(&actions, sink.drain);
    const char* argv[] = {pocketbf.c_str(), "--run", program.c_str(), nullptr};
    pid_t child = 0;
    int failed = posix_spawn(&child, pocketbf.c_str(), &actions, nullptr, (char**)argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : child;
}

char block[1 << 16];

pid_t forkWriter(uint64_t bytes, const Sink& sink) {
    pid_t child = fork();
    if (child != 0) return child;
    if (sink.drain >= 0) close(sink.drain);
    for (uint64_t done = 0; done < bytes;) {
        size_t now = (size_t)std::min<uint64_t>(sizeof block, bytes - done);
        // A write may take fewer bytes than asked, so the loop advances by what was written:
        // 100000 bytes go as 65536 and then 34464 if each write is whole.
        ssize_t wrote = write(sink.childOut, block, now);
        if (wrote <= 0) _exit(1);
        done += (uint64_t)wrote;
    }
    // _exit skips the flush of stdio buffers copied from the parent by fork, which exit would
    // write out a second time.
    _exit(0);
}

double oneRun(const Starter& start, OutputTo to) {
    Sink sink = openSink(to);
    if (sink.childOut < 0) return -1;
    auto started = std::chrono::steady_clock::now();
    pid_t child = start(sink);
    // Must come before draining: while this process holds the write end, read never reports the
    // end of the pipe and the loop below would hang.
    close(sink.childOut);
    static char drained[1 << 16];
    if (sink.drain >= 0) {
        while (child > 0 && read(sink.drain, drained, sizeof drained) > 0) {
        }
        close(sink.drain);
    }
    // Waiting comes after the drain, since a child blocked on a full pipe could not exit. The
    // clock is read after the wait, so the time covers start, output and exit.
    int status = 0;
    if (child <= 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    std::chrono::duration<double> taken = std::chrono::steady_clock::now() - started;
    return taken.count();
}

// Needs at least one sample. With an even count it takes the upper middle: of 4 samples, the third
// smallest.
double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

double batchRunSeconds(const std::string& pocketbf, const std::string& program, OutputTo to,
                       int runs) {
    std::vector<double> samples;
    auto start = [&](const Sink& sink) { return spawnRun(pocketbf, program, sink); };
    for (int i = 0; i < runs; i++) {
        double seconds = oneRun(start, to);
        if (seconds < 0) return -1;
        samples.push_back(seconds);
    }
    unlink(outputFile);
    return median(samples);
}

bool measureRoutes(const std::string& pocketbf, const std::string& program, uint64_t bytes,
                   int runs, RouteTimes& times) {
    auto run = [&](const Sink& sink) { return spawnRun(pocketbf, program, sink); };
    auto writer = [&](const Sink& sink) { return forkWriter(bytes, sink); };
    // First index: 0 for the program's runs, 1 for the plain writer's; second index: the OutputTo
    // value.
    std::vector<double> samples[2][3];
    for (int i = 0; i < runs; i++) {
        for (OutputTo to : {OutputTo::Null, OutputTo::Pipe, OutputTo::File}) {
            double ran = oneRun(run, to), wrote = oneRun(writer, to);
            if (ran < 0 || wrote < 0) return false;
            samples[0][(int)to].push_back(ran);
            samples[1][(int)to].push_back(wrote);
        }
    }
    unlink(outputFile);
    for (int to = 0; to < 3; to++) {
        times.run[to] = median(samples[0][to]);
        times.writer[to] = median(samples[1][to]);
    }
    return true;
}
