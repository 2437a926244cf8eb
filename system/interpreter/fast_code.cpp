// Preparing the fast executor's form of the code: the runs of each position, the pairs of
// brackets, the stretches between brackets, and the loops without brackets inside: in closed
// form, as scans, or else pass after pass; then the nests (fast_nest_code.cpp).
#include "system/interpreter/fast_code.h"

#include <string.h>

#include "system/interpreter/run_budget.h"

static FastCode prepared;

static char preparedCode[CODE_SIZE];
static u32 preparedBreakpoints;
static bool preparedWatching;
static FastChange mergeScratch[CODE_SIZE];
static bool isPrepared = false;

// The breakpoints before each position: a span from `first` to `last` holds one if the counts
// differ.
static s32 marksBefore[CODE_SIZE + 1];

static void countMarks(void) {
    marksBefore[0] = 0;
    for (int position = 0; position < CODE_SIZE; position++)
        marksBefore[position + 1] = marksBefore[position] + (runPauses.marked[position] ? 1 : 0);
}

static bool isMarked(int position) {
    return position < CODE_SIZE && runPauses.marked[position];
}

bool fastSpanMarked(int first, int last) {
    if (last >= CODE_SIZE) last = CODE_SIZE - 1;
    return first <= last && marksBefore[last + 1] != marksBefore[first];
}

static u8 kindOf(char byte) {
    if (byte == 0) return KIND_END;
    int command = commandOf((unsigned char)byte);
    return command < 0 ? (u8)KIND_NOP : (u8)command;
}

static bool isBracketOrEnd(u8 kind) {
    return kind == KIND_END || kind == KIND_OPEN || kind == KIND_CLOSE;
}

// Runs of the same command, from the back so that every position knows the rest of its run.
static void prepareRuns(void) {
    for (int position = CODE_SIZE - 1; position >= 0; position--) {
        FastEntry* entry = &prepared.entries[position];
        memset(entry, 0, sizeof *entry);
        entry->kind = kindOf(program.code[position]);
        entry->op = entry->kind;
        entry->position = position;
        entry->run = entry->brackets = 1;
        entry->partner = CODE_SIZE;
        if (position + 1 < CODE_SIZE && !isBracketOrEnd(entry->kind) &&
            prepared.entries[position + 1].kind == entry->kind && !isMarked(position + 1))
            entry->run = prepared.entries[position + 1].run + 1;
    }
}

// The position past the buffer reads as the end mark.
static void prepareEnd(void) {
    FastEntry* end = &prepared.entries[CODE_SIZE];
    memset(end, 0, sizeof *end);
    end->kind = end->op = KIND_END;
    end->position = CODE_SIZE;
    end->run = end->brackets = 1;
    end->partner = CODE_SIZE;
}

// Each "]" learns the "[" it closes, where the brackets pair up.
static void pairBrackets(void) {
    s32 open[CODE_SIZE];
    int depth = 0;
    for (int position = 0; position < CODE_SIZE; position++) {
        FastEntry* entry = &prepared.entries[position];
        if (entry->kind == KIND_OPEN) open[depth++] = position;
        if (entry->kind != KIND_CLOSE || depth == 0) continue;
        entry->partner = open[--depth];
        prepared.entries[entry->partner].partner = position;
    }
}

// The changes of the code from `start` up to the next bracket, end mark or breakpoint, in order,
// into `out`;
// fills in the entry's length, lowest, highest and shift. Returns the number of changes.
static int collectChanges(int start, FastChange* out, FastEntry* entry) {
    int offset = 0, count = 0, position = start;
    entry->lowest = entry->highest = 0;
    while (position < CODE_SIZE && !isBracketOrEnd(prepared.entries[position].kind) &&
           (position == start || !isMarked(position))) {
        const FastEntry* here = &prepared.entries[position];
        if (here->kind == KIND_RIGHT || here->kind == KIND_LEFT) {
            offset += here->kind == KIND_RIGHT ? here->run : -here->run;
            if (offset < entry->lowest) entry->lowest = offset;
            if (offset > entry->highest) entry->highest = offset;
        } else if (here->kind != KIND_NOP) {
            out[count].kind = here->kind;
            out[count].offset = offset;
            out[count].count = here->run;
            count++;
        }
        position += here->run;
    }
    entry->length = position - start;
    entry->shift = offset;
    return count;
}

// A stretch starts at position 0, after every bracket and at every breakpoint; worth it when it
// holds more than one run.
static int prepareStretch(int start, int used) {
    FastEntry* entry = &prepared.entries[start];
    if (isBracketOrEnd(entry->kind)) return used;
    int count = collectChanges(start, &prepared.stretchChanges[used], entry);
    if (entry->length == entry->run) return used; // one run: its own entry does it
    entry->op = OP_STRETCH;
    entry->first = used;
    entry->changes = count;
    return used + count;
}

// Merges the changes of a loop body per cell and returns how many remain; -1 if a cell is changed
// both ways or the body prints (then the loop is not done in closed form).
static int mergeByCell(FastChange* changes, int count) {
    int merged = 0;
    for (int i = 0; i < count; i++) {
        if (changes[i].kind != KIND_ADD && changes[i].kind != KIND_SUB) return -1;
        int j = 0;
        while (j < merged && changes[j].offset != changes[i].offset)
            j++;
        if (j == merged) {
            changes[merged++] = changes[i];
        } else if (changes[j].kind != changes[i].kind) {
            return -1;
        } else {
            changes[j].count += changes[i].count;
        }
    }
    return merged;
}

// A loop whose body is one run of ">" or of "<": it moves the pointer in steps of that run until
// it finds a cell of 0.
static bool prepareScan(int open) {
    if (open + 1 >= CODE_SIZE) return false;
    FastEntry* body = &prepared.entries[open + 1];
    if (body->kind != KIND_RIGHT && body->kind != KIND_LEFT) return false;
    int close = open + 1 + body->run;
    if (close >= CODE_SIZE || prepared.entries[close].kind != KIND_CLOSE) return false;
    FastEntry* entry = &prepared.entries[open];
    entry->op = OP_SCAN;
    entry->length = body->run;
    entry->startKind = body->kind;
    return true;
}

// A loop whose body has no bracket: the body's changes in order, done pass after pass.
static int preparePasses(FastEntry* entry, const FastEntry* body, int count, int used) {
    entry->op = OP_PASSES;
    entry->length = body->length;
    entry->lowest = body->lowest;
    entry->highest = body->highest;
    entry->shift = body->shift;
    entry->first = used;
    entry->changes = count;
    return used + count;
}

// A loop whose body leaves the pointer where it was and changes each cell one way, with no
// output: its changes merged per cell, the start cell's in the entry. False if it is not one.
static bool prepareClosedForm(FastEntry* entry, const FastEntry* body, FastChange* changes,
                              int count) {
    if (body->shift != 0) return false;
    memcpy(mergeScratch, changes, (size_t)count * sizeof *changes);
    count = mergeByCell(mergeScratch, count);
    if (count < 0) return false;
    entry->op = OP_CLOSED_LOOP;
    entry->length = body->length;
    entry->lowest = body->lowest;
    entry->highest = body->highest;
    entry->startKind = KIND_NOP;
    entry->startCount = 0;
    int kept = 0;
    for (int i = 0; i < count; i++) {
        if (mergeScratch[i].offset == 0) {
            entry->startKind = mergeScratch[i].kind;
            entry->startCount = mergeScratch[i].count;
        } else {
            changes[kept++] = mergeScratch[i];
        }
    }
    entry->changes = kept;
    return true;
}

// A loop that holds a breakpoint, its brackets included, is carried out as its commands go.
static int prepareLoop(int open, int used) {
    if (open + 1 >= CODE_SIZE || fastSpanMarked(open, prepared.entries[open].partner)) return used;
    if (prepareScan(open)) return used;
    FastEntry body;
    FastChange* changes = &prepared.loopChanges[used];
    int count = collectChanges(open + 1, changes, &body);
    int close = open + 1 + body.length;
    if (close >= CODE_SIZE || prepared.entries[close].kind != KIND_CLOSE) return used;
    FastEntry* entry = &prepared.entries[open];
    if (!prepareClosedForm(entry, &body, changes, count))
        return preparePasses(entry, &body, count, used);
    entry->first = used;
    return used + entry->changes;
}

// Runs of "]", and of "[" that no shortcut takes, once every "[" knows its shortcut.
static void countBracketRuns(void) {
    for (int position = CODE_SIZE - 2; position >= 0; position--) {
        FastEntry* entry = &prepared.entries[position];
        const FastEntry* next = entry + 1;
        bool plainOpen = entry->kind == KIND_OPEN && entry->op == KIND_OPEN;
        if (isMarked(position + 1)) continue; // a run of brackets stops before a breakpoint
        if (plainOpen && next->kind == KIND_OPEN && next->op == KIND_OPEN)
            entry->brackets = next->brackets + 1;
        if (entry->kind == KIND_CLOSE && next->kind == KIND_CLOSE)
            entry->brackets = next->brackets + 1;
    }
}

// What a position does while a cell is watched.
static u8 watchedOp(u8 op) {
    switch (op) {
    case KIND_ADD: return OP_WATCH_ADD;
    case KIND_SUB: return OP_WATCH_SUB;
    case KIND_RIGHT: return OP_WATCH_RIGHT;
    case KIND_LEFT: return OP_WATCH_LEFT;
    case OP_STRETCH: return OP_WATCH_STRETCH;
    case OP_CLOSED_LOOP: return OP_WATCH_CLOSED_LOOP;
    case OP_SCAN: return OP_WATCH_SCAN;
    case OP_PASSES: return OP_WATCH_PASSES;
    case OP_NEST: return OP_WATCH_NEST;
    default: return op; // brackets, output and the rest leave the cells and the pointer
    }
}

// What the dispatch does at each position: its operation, through the watch's checks while a cell
// is watched, after the breakpoint's poll where one is set.
static void prepareDispatch(bool watching) {
    for (int position = 0; position <= CODE_SIZE; position++) {
        FastEntry* entry = &prepared.entries[position];
        entry->go = entry->held = watching ? watchedOp(entry->op) : entry->op;
        if (isMarked(position) && entry->kind != KIND_END) entry->go = OP_BREAKPOINT;
    }
}

// Whether a stretch starts at `position`.
static bool startsStretch(int position) {
    if (isBracketOrEnd(prepared.entries[position].kind)) return false;
    return position == 0 || isMarked(position) ||
           isBracketOrEnd(prepared.entries[position - 1].kind);
}

const FastCode* fastPrepareCode(void) {
    bool watching = runPauses.watch != APT_WATCH_NONE;
    if (isPrepared && preparedBreakpoints == runPauses.breakpointsVersion &&
        memcmp(preparedCode, program.code, CODE_SIZE) == 0) {
        if (watching != preparedWatching) prepareDispatch(watching);
        preparedWatching = watching;
        return &prepared;
    }
    memcpy(preparedCode, program.code, CODE_SIZE);
    preparedBreakpoints = runPauses.breakpointsVersion;
    preparedWatching = watching;
    countMarks();
    prepareRuns();
    prepareEnd();
    pairBrackets();
    int stretches = 0, loops = 0;
    for (int position = 0; position < CODE_SIZE; position++) {
        if (startsStretch(position)) stretches = prepareStretch(position, stretches);
        if (prepared.entries[position].kind == KIND_OPEN) loops = prepareLoop(position, loops);
    }
    fastPrepareNests(&prepared);
    countBracketRuns();
    prepareDispatch(watching);
    prepared.version++;
    isPrepared = true;
    return &prepared;
}
