// `--run FILE`: the program in FILE run once, its output on the real standard output.
#pragma once

#include <stdint.h>

int batchRun(const char* path, uint64_t stepLimit, bool plainExecutor);
