#include "system/interpreter/fast_nest.h"

#include <string.h>

#include "system/interpreter/fast_cells.h"

// Passes carried out one by one in a fastNestRun, at every level, before it gives up on folding:
// nests that never settle are left to the dispatch, which polls on the way.
enum { PASSES_PER_RUN = 2048 };

static const u64 FOLD_FAILS = UINT64_MAX;

static const FastCode* code;
static s32 before[TAPE_SIZE];    // the reached cells as the run found them
static s32 passStart[TAPE_SIZE]; // as the pass in progress found them
static s32 reachedLow, reachedHigh;
static s32 passesLeft;
static s32 startValues[NEST_ROOM]; // per nest cell: its value at the start of the pass

static void copyReached(s32* to, const s32* from) {
    if (reachedLow < reachedHigh)
        memcpy(to + reachedLow, from + reachedLow, (size_t)(reachedHigh - reachedLow) * sizeof *to);
}

void fastNestSwap(void) {
    for (s32 at = reachedLow; at < reachedHigh; at++) {
        s32 value = program.cells[at];
        program.cells[at] = before[at];
        before[at] = value;
    }
}

static u64 nestPasses(const FastEntry* open, s32 pointer, u64 room, bool mustEnd, bool* ended);

// An inner loop, whole, from `pointer`: its commands, or FOLD_FAILS if it never ends or takes more
// than `room`.
static u64 innerLoop(const FastEntry* open, s32 pointer, u64 room) {
    if (open->op == OP_NEST) {
        bool ended = false;
        u64 work = nestPasses(open, pointer, room, true, &ended);
        return ended ? work : FOLD_FAILS;
    }
    u64 passes = passesOf(open, pointer);
    u64 work = passes * ((u64)open->length + 2);
    if (passes == NEVER_ENDS || work > room) return FOLD_FAILS;
    applyClosedForm(code, open, pointer, passes);
    return work;
}

// One pass of the nest's body with its "[" and "]": its commands, or FOLD_FAILS if they are more
// than `room` or an inner loop does not fold.
static u64 onePass(const FastEntry* open, s32 pointer, u64 room) {
    u64 used = 2;
    s32 at = pointer;
    for (const FastEntry *run = open + 1, *end = open + 1 + open->length; run < end;) {
        if (run->kind == KIND_OPEN) {
            u64 inner = used <= room ? innerLoop(run, at, room - used) : FOLD_FAILS;
            if (inner == FOLD_FAILS) return FOLD_FAILS;
            used += inner;
            run += run->length + 2;
        } else if (run->op == OP_STRETCH) {
            applyChanges(&code->stretchChanges[run->first], run->changes, at);
            at += run->shift;
            used += (u64)run->length;
            run += run->length;
        } else {
            at = runAt(run->kind, run->run, at);
            used += (u64)run->run;
            run += run->run;
        }
    }
    return used <= room ? used : FOLD_FAILS;
}

static void noteStartValues(const FastEntry* open, s32 pointer) {
    const FastCell* cell = &code->nestCells[open->firstCell];
    for (s32 i = 0; i < open->cellCount; i++)
        startValues[open->firstCell + i] = cellAt(pointer + cell[i].offset);
}

// Whether the pass just made started from the steering cells it leaves.
static bool settled(const FastEntry* open, s32 pointer) {
    const FastCell* cell = &code->nestCells[open->firstCell];
    for (s32 i = 0; i < open->cellCount; i++)
        if (cell[i].steers && cellAt(pointer + cell[i].offset) != startValues[open->firstCell + i])
            return false;
    return true;
}

// `passes` more passes like the one just made: every raised cell rises as it rose in it.
static void repeatPass(const FastEntry* open, s32 pointer, u64 passes) {
    const FastCell* cell = &code->nestCells[open->firstCell];
    for (s32 i = 0; i < open->cellCount; i++) {
        s32 at = pointer + cell[i].offset;
        if (cell[i].steers || at >= TAPE_SIZE) continue;
        u32 rise = (u32)program.cells[at] - (u32)startValues[open->firstCell + i];
        program.cells[at] = (s32)((u32)program.cells[at] + rise * (u32)passes);
    }
    if (pointer < TAPE_SIZE) program.cells[pointer] -= (s32)passes;
}

// Passes of the nest at `open` within `room`: all of them where `mustEnd` (else FOLD_FAILS), as
// many whole ones as fit otherwise.
static u64 nestPasses(const FastEntry* open, s32 pointer, u64 room, bool mustEnd, bool* ended) {
    u64 used = 0;
    *ended = false;
    for (;;) {
        if (passesLeft == 0) return mustEnd ? FOLD_FAILS : used;
        passesLeft--;
        noteStartValues(open, pointer);
        if (!mustEnd) copyReached(passStart, program.cells);
        u64 pass = onePass(open, pointer, room - used);
        if (pass == FOLD_FAILS) {
            if (mustEnd) return FOLD_FAILS;
            copyReached(program.cells, passStart);
            return used;
        }
        used += pass;
        s32 counter = cellAt(pointer); // never below 0 after its "-"
        if (counter == 0) {
            *ended = true;
            return used;
        }
        if (!settled(open, pointer)) continue;
        u64 fitting = (room - used) / pass;
        u64 passes = fitting < (u64)counter ? fitting : (u64)counter;
        repeatPass(open, pointer, passes);
        used += passes * pass;
        *ended = passes == (u64)counter;
        if (mustEnd && !*ended) return FOLD_FAILS;
        return used;
    }
}

u64 fastNestRun(const FastCode* prepared, const FastEntry* open, s32 pointer, u64 room,
                bool* ended) {
    code = prepared;
    int64_t low = (int64_t)pointer + open->lowest, high = (int64_t)pointer + open->highest + 1;
    reachedLow = low < TAPE_SIZE ? (s32)low : TAPE_SIZE;
    reachedHigh = high < TAPE_SIZE ? (s32)high : TAPE_SIZE;
    copyReached(before, program.cells);
    passesLeft = PASSES_PER_RUN;
    return nestPasses(open, pointer, room, false, ended);
}
