// Native code for the fast executor: what a code generator outside the system (native/) offers
// it, as plain functions. The generator compiles the prepared code; the dispatch hands it its
// registers at an entry, and the native code carries out entries from there while their commands
// fit in the room left before the next check, and hands the registers back before the first entry
// it leaves to the dispatch (the loop stack at its ends, a check falling inside, a
// shortcut it does not make). The dispatch carries out that entry, and goes back in.
#pragma once

#include "system/interpreter/fast_code.h"

// The dispatch's registers, to the native code and back.
typedef struct {
    s32 position; // the entry carried out next
    s32 pointer;
    s32 depth;
    u64 left; // commands that fit before the next check
} NativeRegisters;

// Where the fast executor's output goes (fast_output.h): the block the bytes gather in and how
// many it holds, and the calls that add to it (and write it out when it fills).
typedef struct {
    char* block;
    s32* used;
    s32 size;
    void (*bytes)(char byte, s32 count);
    void (*decimals)(s32 value, s32 count);
} NativeOutput;

typedef struct NativeCompiler {
    // Makes native code for the prepared code, which holds no breakpoint, with its output going
    // to `output`; false if it cannot (the dispatch then does the run alone).
    bool (*compile)(const FastCode* code, const NativeOutput* output);
    // Carries out entries of the code last compiled from regs->position, as described above.
    void (*run)(NativeRegisters* regs);
} NativeCompiler;

// The fast executor uses `compiler` from its next run on; none: the dispatch alone.
void fastUseNativeCode(const NativeCompiler* compiler);

// A run goes into the native code once it has carried out `count` commands (at its next check after
// them, or at its start or a rewind past them): by default its first interval poll, so that short
// runs never wait for the compile. The tests take 0.
void fastNativeCodeAfter(u64 count);
