#include "bench/process_times.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

extern char** environ;

namespace {

// Where the child's standard output goes: a descriptor, and the pipe's end to drain if any.
struct Sink {
    int childOut = -1;
    int drain = -1;
};

Sink openSink(OutputTo to) {
    Sink sink;
    if (to == OutputTo::Pipe) {
        int ends[2];
        if (pipe(ends) != 0) return sink;
        sink.drain = ends[0];
        sink.childOut = ends[1];
    } else {
        const char* path = to == OutputTo::Null ? "/dev/null" : "/tmp/pocketbf-bench-output";
        sink.childOut = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    return sink;
}

double oneRun(const std::string& pocketbf, const std::string& program, OutputTo to) {
    Sink sink = openSink(to);
    if (sink.childOut < 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sink.childOut, STDOUT_FILENO);
    if (sink.drain >= 0) posix_spawn_file_actions_addclose(&actions, sink.drain);
    const char* argv[] = {pocketbf.c_str(), "--run", program.c_str(), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int failed = posix_spawn(&child, pocketbf.c_str(), &actions, nullptr, (char**)argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(sink.childOut);
    static char block[1 << 16];
    if (sink.drain >= 0) {
        while (!failed && read(sink.drain, block, sizeof block) > 0) {
        }
        close(sink.drain);
    }
    int status = 0;
    if (failed || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    return taken.count();
}

} // namespace

double batchRunSeconds(const std::string& pocketbf, const std::string& program, OutputTo to,
                       int runs) {
    std::vector<double> samples;
    for (int i = 0; i < runs; i++) {
        double seconds = oneRun(pocketbf, program, to);
        if (seconds < 0) return -1;
        samples.push_back(seconds);
    }
    std::sort(samples.begin(), samples.end());
    unlink("/tmp/pocketbf-bench-output");
    return samples[samples.size() / 2];
}
