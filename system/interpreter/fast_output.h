// The fast executor's output. The bytes of "." and ";" are gathered in a block of 64 KB and
// written to standard output a block at a time: the same bytes in the same order as one putchar
// or printf each. A block that fills is written at once (aptRunWriteOutput: one write(2) of 64 KB
// into a file or a pipe, no copy through stdio's buffer); the executor writes what is gathered
// before every poll (which may show the screen) unless the output goes to a file or a pipe
// (aptRunOutputInBlocks), and when the run ends.
#pragma once

#include "platform/handheld.h"

enum { FAST_OUTPUT_BLOCK = 1 << 16 };

extern char fastOutput[FAST_OUTPUT_BLOCK];
extern s32 fastOutputUsed;

// Writes the gathered bytes.
void fastOutputFlush(void);

// `count` times the byte; `count` times the value in decimal as "%d" prints it.
void fastOutputBytes(char byte, s32 count);
void fastOutputDecimals(s32 value, s32 count);

static inline void fastOutputByte(char byte) {
    if (fastOutputUsed == FAST_OUTPUT_BLOCK) fastOutputFlush();
    fastOutput[fastOutputUsed++] = byte;
}
