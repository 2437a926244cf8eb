// Finding the first cell of 0 for the scans "[>]" and "[<]": four cells at a time with SSE2 on
// x86-64 and with the web build's 128-bit vectors (through the compiler's vector types, which
// need no header), one at a time elsewhere.
#pragma once

#include <string.h>

#include "system/program/state.h"

#if defined(__x86_64__) && defined(__SSE2__) && !defined(__EMSCRIPTEN__)
#define FAST_SCAN_VECTORS 1
typedef s32 FourCells __attribute__((vector_size(16)));
typedef float FourFloats __attribute__((vector_size(16)));

// A bit per cell of the four from `cells` (unaligned): set where it holds 0.
static inline unsigned zerosOfFour(const s32* cells) {
    FourCells four;
    memcpy(&four, cells, sizeof four);
    FourCells zero = {0, 0, 0, 0};
    return (unsigned)__builtin_ia32_movmskps((FourFloats)(four == zero));
}
#elif defined(__wasm_simd128__)
#define FAST_SCAN_VECTORS 1
typedef s32 FourCells __attribute__((vector_size(16)));

// A bit per cell of the four from `cells` (unaligned): set where it holds 0.
static inline unsigned zerosOfFour(const s32* cells) {
    FourCells four;
    memcpy(&four, cells, sizeof four);
    FourCells zero = {0, 0, 0, 0};
    return (unsigned)__builtin_wasm_bitmask_i32x4(four == zero);
}
#endif

// The first cell of 0 from `from` (inside the tape) towards its end; TAPE_SIZE if none.
static inline s32 firstZeroFrom(const s32* cells, s32 from) {
    s32 at = from;
#ifdef FAST_SCAN_VECTORS
    for (; at + 4 <= TAPE_SIZE; at += 4)
        if (unsigned zeros = zerosOfFour(cells + at)) return at + __builtin_ctz(zeros);
#endif
    for (; at < TAPE_SIZE; at++)
        if (cells[at] == 0) return at;
    return TAPE_SIZE;
}

// The last cell of 0 from `from` (inside the tape) towards cell 0; -1 if none.
static inline s32 lastZeroFrom(const s32* cells, s32 from) {
    s32 at = from;
#ifdef FAST_SCAN_VECTORS
    for (; at >= 3; at -= 4)
        if (unsigned zeros = zerosOfFour(cells + at - 3)) return at - 3 + 31 - __builtin_clz(zeros);
#endif
    for (; at >= 0; at--)
        if (cells[at] == 0) return at;
    return -1;
}
