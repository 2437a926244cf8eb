// `--run FILE`: the program in FILE run once, its output on the real standard output.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

struct Host; // host.h (not included here: the process entry includes this header)

// The host of runs without a screen: no buttons, no frames, never asked to close or to stop a run.
extern const Host batchHost;

// Puts text's command characters into a fresh code buffer, as the editor would have stored them,
// and returns how many there are. More than fit leaves the buffer empty.
size_t batchLoadProgram(const std::string& text);

int batchRun(const char* path, uint64_t stepLimit, bool plainExecutor);
