// `--run FILE`: the program in FILE run once, its output on the real standard output.
#pragma once

#include <stdint.h>

#include <stddef.h>

#include <string>

// Puts text's command characters into a fresh code buffer, as the editor would have stored them,
// and returns how many there are. More than fit leaves the buffer empty.
size_t batchLoadProgram(const std::string& text);

int batchRun(const char* path, uint64_t stepLimit, bool plainExecutor);
