// The fast executor's cell arithmetic and its shortcuts' effects on the tape, shared by the
// dispatch (fast_executor.cpp) and the folding of nested loops (fast_nest.cpp).
#pragma once

#include "system/interpreter/fast_code.h"
#include "system/interpreter/fast_output.h"
#include "system/program/state.h"

// ---- Cell arithmetic, as "+" and "-" do it count times over.

static inline s32 addTimes(s32 value, u64 count) {
    return (s32)((u32)value + (u32)count);
}

// "-" count times: the first one takes a negative cell to 0 and the smallest value round to the
// largest; from there on the cell goes down by one and stops at 0.
static inline s32 subtractTimes(s32 value, u64 count) {
    if (count == 0) return value;
    s32 after = (s32)((u32)value - 1u);
    if (after < 0) after = 0;
    count--;
    return (u64)after <= count ? 0 : (s32)((u64)after - count);
}

static inline s32 changeTimes(u8 kind, s32 value, u64 count) {
    return kind == KIND_ADD ? addTimes(value, count) : subtractTimes(value, count);
}

// The cell at `pointer` (never below 0): past the tape it reads 0.
static inline s32 cellAt(s32 pointer) {
    return pointer < TAPE_SIZE ? program.cells[pointer] : 0;
}

// `count` times the non-bracket command `kind` at `pointer`; returns the pointer after it.
static inline s32 runAt(u8 kind, s32 count, s32 pointer) {
    switch (kind) {
    case KIND_ADD:
        if (pointer < TAPE_SIZE) program.cells[pointer] = addTimes(program.cells[pointer], count);
        return pointer;
    case KIND_SUB:
        if (pointer < TAPE_SIZE)
            program.cells[pointer] = subtractTimes(program.cells[pointer], count);
        return pointer;
    case KIND_RIGHT: return pointer > INT32_MAX - count ? INT32_MAX : pointer + count;
    case KIND_LEFT: return pointer > count ? pointer - count : 0;
    case KIND_PUT:
        if (count == 1) {
            fastOutputByte((char)cellAt(pointer));
        } else {
            fastOutputBytes((char)cellAt(pointer), count);
        }
        return pointer;
    case KIND_PRINT: fastOutputDecimals(cellAt(pointer), count); return pointer;
    default: return pointer;
    }
}

enum { NEVER_ENDS = 0 };

// The pointer's path over a stretch or a loop body from `pointer` meets no stop.
static inline bool noStopInReach(const FastEntry* entry, s32 pointer) {
    return pointer + entry->lowest >= 0 && pointer <= INT32_MAX - entry->highest;
}

// Changes in order at their offsets from `pointer`.
static inline void applyChanges(const FastChange* change, s32 count, s32 pointer) {
    for (const FastChange* end = change + count; change < end; change++) {
        s32 at = pointer + change->offset;
        switch (change->kind) {
        case KIND_ADD:
            if (at < TAPE_SIZE) program.cells[at] = addTimes(program.cells[at], change->count);
            break;
        case KIND_SUB:
            if (at < TAPE_SIZE) program.cells[at] = subtractTimes(program.cells[at], change->count);
            break;
        default: runAt(change->kind, change->count, at); break;
        }
    }
}

// The passes a loop in closed form makes from `pointer`, or NEVER_ENDS.
static inline u64 passesOf(const FastEntry* entry, s32 pointer) {
    if (pointer >= TAPE_SIZE) return 1; // the start cell reads 0 and stays 0
    s32 value = program.cells[pointer];
    u64 per = (u64)entry->startCount;
    if (entry->startKind == KIND_SUB) {
        // The "-" needed to bring the cell to 0: a negative cell needs one, the smallest value
        // goes round through the largest.
        u64 needed = value > 0 ? (u64)value : value == INT32_MIN ? (u64)1 << 31 : 1;
        return per == 1 ? needed : (needed + per - 1) / per;
    }
    if (entry->startKind == KIND_NOP) return value == 0 ? 1 : NEVER_ENDS;
    // "+" per times a pass: the first n >= 1 with value + n * per = 0 modulo 2^32.
    u32 missing = 0u - (u32)value;
    if (per == 1) return missing == 0 ? (u64)1 << 32 : missing;
    int twos = __builtin_ctz((u32)per);
    u32 mask = (u32)((((u64)1) << twos) - 1);
    if (missing & mask) return NEVER_ENDS;
    u64 modulus = (u64)1 << (32 - twos);
    u32 odd = (u32)per >> twos;
    u32 inverse = odd; // the inverse of odd modulo 2^32: each round doubles the bits that are right
    for (int round = 0; round < 5; round++)
        inverse *= 2u - odd * inverse;
    u64 passes = ((u64)(missing >> twos) * inverse) & (modulus - 1);
    return passes == 0 ? modulus : passes;
}

static inline void applyClosedForm(const FastCode* code, const FastEntry* entry, s32 pointer,
                                   u64 passes) {
    const FastChange* change = &code->loopChanges[entry->first];
    for (const FastChange* end = change + entry->changes; change < end; change++) {
        s32 at = pointer + change->offset;
        if (at < TAPE_SIZE)
            program.cells[at] =
                changeTimes(change->kind, program.cells[at], passes * (u64)change->count);
    }
    if (entry->startKind != KIND_NOP && pointer < TAPE_SIZE)
        program.cells[pointer] =
            changeTimes(entry->startKind, program.cells[pointer], passes * (u64)entry->startCount);
}
