// The fast executor's form of the code: one entry per position of the code buffer, with the run
// of the same command that starts there and the shortcut (a stretch, a loop in closed form, a
// scan) that can be taken there. Prepared when a run starts, kept while the code stays the same.
#pragma once

#include "../shell/state.h"

enum {
    KIND_END, // NUL: the end mark
    KIND_NOP, // a byte that is no command: costs a step, does nothing
    KIND_ADD,
    KIND_SUB,
    KIND_RIGHT,
    KIND_LEFT,
    KIND_PUT,
    KIND_PRINT,
    KIND_OPEN,
    KIND_CLOSE,
};

enum { FOLD_NONE, FOLD_STRETCH, FOLD_LOOP, FOLD_SCAN };

// One change of a stretch or a loop body: `count` times the command `kind` at `offset` from the
// pointer where the stretch starts.
typedef struct {
    u8 kind;
    s32 offset;
    s32 count;
} FastChange;

// What the executor knows of one position of the code.
typedef struct {
    u8 kind;     // the command at this position
    u8 fold;     // the shortcut that starts here, if any
    s32 run;     // how many times the same command repeats from here (1 for brackets)
    s32 length;  // stretch: its commands; loop: the commands of its body
    s32 first;   // the stretch's or the body's first change
    s32 changes; // how many changes
    s32 lowest;  // the lowest and highest pointer offsets the stretch or body reaches
    s32 highest;
    s32 shift;    // stretch: the pointer's offset at its end
    u8 startKind; // loop: KIND_ADD or KIND_SUB for the start cell, KIND_NOP if the body leaves
                  // it; scan: KIND_RIGHT or KIND_LEFT
    s32 startCount;
} FastEntry;

extern FastEntry fastEntries[CODE_SIZE];
extern FastChange fastStretchChanges[CODE_SIZE];
extern FastChange fastLoopChanges[CODE_SIZE];

// Prepares the fastEntries for the code buffer, unless they already describe it.
void fastPrepareCode(void);
