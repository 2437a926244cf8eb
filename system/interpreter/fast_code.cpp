// Preparing the fast executor's form of the code: the runs of each position, the stretches
// between brackets, and the loops that can be done in closed form or as scans.
#include "system/interpreter/fast_code.h"

#include <string.h>

static FastCode prepared;

static char preparedCode[CODE_SIZE];
static bool isPrepared = false;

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
        entry->run = 1;
        if (position + 1 < CODE_SIZE && !isBracketOrEnd(entry->kind) &&
            prepared.entries[position + 1].kind == entry->kind)
            entry->run = prepared.entries[position + 1].run + 1;
    }
}

// The changes of the code from `start` up to the next bracket or end mark, in order, into `out`;
// fills in the entry's length, lowest, highest and shift. Returns the number of changes.
static int collectChanges(int start, FastChange* out, FastEntry* entry) {
    int offset = 0, count = 0, position = start;
    entry->lowest = entry->highest = 0;
    while (position < CODE_SIZE && !isBracketOrEnd(prepared.entries[position].kind)) {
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

// A stretch starts at position 0 and after every bracket; worth it when it holds more than one run.
static int prepareStretch(int start, int used) {
    FastEntry* entry = &prepared.entries[start];
    if (isBracketOrEnd(entry->kind)) return used;
    int count = collectChanges(start, &prepared.stretchChanges[used], entry);
    if (entry->length == entry->run) return used; // one run: its own entry does it
    entry->fold = FOLD_STRETCH;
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
    entry->fold = FOLD_SCAN;
    entry->length = body->run;
    entry->startKind = body->kind;
    return true;
}

static int prepareLoop(int open, int used) {
    if (open + 1 >= CODE_SIZE || prepareScan(open)) return used;
    FastEntry scratch;
    FastChange* changes = &prepared.loopChanges[used];
    int count = collectChanges(open + 1, changes, &scratch);
    int close = open + 1 + scratch.length;
    if (close >= CODE_SIZE || prepared.entries[close].kind != KIND_CLOSE || scratch.shift != 0)
        return used;
    count = mergeByCell(changes, count);
    if (count < 0) return used;
    FastEntry* entry = &prepared.entries[open];
    entry->fold = FOLD_LOOP;
    entry->length = scratch.length;
    entry->lowest = scratch.lowest;
    entry->highest = scratch.highest;
    entry->startKind = KIND_NOP;
    entry->startCount = 0;
    // The start cell goes into the entry; the other cells stay in the list.
    int kept = 0;
    for (int i = 0; i < count; i++) {
        if (changes[i].offset == 0) {
            entry->startKind = changes[i].kind;
            entry->startCount = changes[i].count;
        } else {
            changes[kept++] = changes[i];
        }
        if (changes[i].offset < entry->lowest) entry->lowest = changes[i].offset;
        if (changes[i].offset > entry->highest) entry->highest = changes[i].offset;
    }
    entry->first = used;
    entry->changes = kept;
    return used + kept;
}

const FastCode* fastPrepareCode(void) {
    if (isPrepared && memcmp(preparedCode, program.code, CODE_SIZE) == 0) return &prepared;
    memcpy(preparedCode, program.code, CODE_SIZE);
    prepareRuns();
    int stretches = 0, loops = 0;
    for (int position = 0; position < CODE_SIZE; position++) {
        u8 kind = prepared.entries[position].kind;
        if (position == 0 || kind == KIND_OPEN || kind == KIND_CLOSE) {
            int start = position == 0 && !isBracketOrEnd(kind) ? 0 : position + 1;
            if (start < CODE_SIZE) stretches = prepareStretch(start, stretches);
        }
        if (kind == KIND_OPEN) loops = prepareLoop(position, loops);
    }
    isPrepared = true;
    return &prepared;
}
