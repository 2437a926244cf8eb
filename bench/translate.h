// Translates a program with balanced loops to C, one statement per command, with the dialect's
// rules spelled out (the wrap of "+", the stop at 0 of "-" and "<", the cells beyond the tape
// reading 0, "[" entering always and "]" testing), so that gcc sees the same work the executors do.
#pragma once

#include <string>

// True if every "]" closes an earlier "[" and no more than `deepest` loops are ever open at once.
bool programIsBalanced(const std::string& commands, int deepest);

// C source defining `void bfRun(int32_t* cells)`: one run over a 500-cell tape from cell 0, with
// the tape reset at its end, output through putchar and printf.
std::string translateToC(const std::string& commands);
