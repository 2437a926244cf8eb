// `--run FILE`: the program in FILE run once, its output on the real standard output.
#pragma once

#include <stdint.h>

struct Host;

// The host of runs without a screen: no buttons, no frames, never asked to close or to stop a run.
extern const Host batchHost;

// Runs the program in the file at path (standard input for "-") and returns the exit status.
int batchRun(const char* path, uint64_t stepLimit, bool plainExecutor);
