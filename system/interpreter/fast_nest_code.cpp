// Finding the nests: counting loops whose bodies hold only "+-<>" and loops that fold (in closed
// form, or nests themselves), that leave the pointer where it was, print nothing, and change the
// cell they start on (their counter) by one "-" of their own body and nothing else. The sweep goes
// from the back, so that every loop finds the loops inside it prepared.
#include <string.h>

#include "system/interpreter/fast_code.h"

// The nest being drawn up, before it is written into the entry.
typedef struct {
    bool fits; // false once the loop is found to be no nest
    int counterCuts;
    bool counterTouched; // the counter changes otherwise than by the one "-"
    s32 lowest, highest;
    int firstCell, cellCount;
    s32 slots[LOOP_STACK_SIZE];
    int levels;
} NestDraft;

static FastCode* code;
static NestDraft draft;
static int cellsUsed, slotsUsed;

// Where an offset from the counter stands in the draft's cells (index + 1), valid in its round.
static s32 listedAt[2 * CODE_SIZE + 1];
static u32 listedRound[2 * CODE_SIZE + 1];
static u32 round;

static void noteCell(s32 offset, bool steers) {
    if (offset == 0 || offset < -CODE_SIZE || offset > CODE_SIZE) {
        draft.fits = false; // a loop or change inside on the counter
        return;
    }
    int index = offset + CODE_SIZE;
    if (listedRound[index] == round) {
        code->nestCells[listedAt[index]].steers |= steers;
        return;
    }
    int at = draft.firstCell + draft.cellCount;
    if (at >= NEST_ROOM) {
        draft.fits = false;
        return;
    }
    listedRound[index] = round;
    listedAt[index] = at;
    code->nestCells[at] = FastCell{offset, steers};
    draft.cellCount++;
}

static void noteReach(s32 lowest, s32 highest) {
    if (lowest < draft.lowest) draft.lowest = lowest;
    if (highest > draft.highest) draft.highest = highest;
}

// An inner loop's slots, one level down: the last loop at each level, in the order of the code,
// is the one whose position stays in that level's slot.
static void noteSlots(const s32* slots, int levels) {
    if (levels + 1 > LOOP_STACK_SIZE) {
        draft.fits = false;
        return;
    }
    memcpy(&draft.slots[1], slots, (size_t)levels * sizeof *slots);
    if (levels + 1 > draft.levels) draft.levels = levels + 1;
}

static void noteInnerLoop(const FastEntry* inner, s32 position, s32 offset) {
    noteCell(offset, true); // its own counter, tested at its "]"
    noteReach(offset + inner->lowest, offset + inner->highest);
    if (inner->op == OP_CLOSED_LOOP) {
        const FastChange* change = &code->loopChanges[inner->first];
        for (int i = 0; i < inner->changes; i++)
            noteCell(offset + change[i].offset, change[i].kind == KIND_SUB);
        noteSlots(&position, 1);
        return;
    }
    const FastCell* cell = &code->nestCells[inner->firstCell];
    for (int i = 0; i < inner->cellCount; i++)
        noteCell(offset + cell[i].offset, cell[i].steers);
    noteSlots(&code->nestSlots[inner->firstSlot], inner->levels);
}

static void noteChange(u8 kind, s32 count, s32 offset) {
    if (offset != 0) {
        noteCell(offset, kind == KIND_SUB);
    } else if (kind == KIND_SUB && count == 1) {
        draft.counterCuts++;
    } else {
        draft.counterTouched = true;
    }
}

// Draws up the body of the loop from `open` to `close`; true if it is a nest.
static bool drawUp(int open, int close) {
    if (fastSpanMarked(open, close)) return false; // a breakpoint inside: as its commands go
    memset(&draft, 0, sizeof draft);
    draft.fits = true;
    draft.firstCell = cellsUsed;
    draft.slots[0] = open;
    draft.levels = 1;
    round++;
    s32 offset = 0;
    int position = open + 1;
    while (position < close && draft.fits) {
        const FastEntry* here = &code->entries[position];
        switch (here->kind) {
        case KIND_RIGHT:
        case KIND_LEFT:
            offset += here->kind == KIND_RIGHT ? here->run : -here->run;
            noteReach(offset, offset);
            break;
        case KIND_ADD:
        case KIND_SUB: noteChange(here->kind, here->run, offset); break;
        case KIND_NOP: break;
        case KIND_OPEN:
            if (here->op != OP_CLOSED_LOOP && here->op != OP_NEST) return false;
            noteInnerLoop(here, position, offset);
            position = here->partner + 1;
            continue;
        default: return false; // output
        }
        position += here->run;
    }
    return draft.fits && offset == 0 && draft.counterCuts == 1 && !draft.counterTouched &&
           slotsUsed + draft.levels <= NEST_ROOM;
}

static void writeNest(FastEntry* entry, int open, int close) {
    entry->op = OP_NEST;
    entry->length = close - open - 1;
    entry->lowest = draft.lowest;
    entry->highest = draft.highest;
    entry->firstCell = draft.firstCell;
    entry->cellCount = draft.cellCount;
    entry->firstSlot = slotsUsed;
    entry->levels = draft.levels;
    memcpy(&code->nestSlots[slotsUsed], draft.slots, (size_t)draft.levels * sizeof *draft.slots);
    slotsUsed += draft.levels;
    cellsUsed += draft.cellCount;
}

void fastPrepareNests(FastCode* prepared) {
    code = prepared;
    cellsUsed = slotsUsed = 0;
    for (int open = CODE_SIZE - 1; open >= 0; open--) {
        FastEntry* entry = &code->entries[open];
        if (entry->kind != KIND_OPEN || entry->op != KIND_OPEN || entry->partner >= CODE_SIZE)
            continue;
        if (drawUp(open, entry->partner)) writeNest(entry, open, entry->partner);
    }
}
