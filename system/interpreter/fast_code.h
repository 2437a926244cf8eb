// The fast executor's form of the code: one entry per position of the code buffer, with the run
// of the same command that starts there and the shortcut (a stretch, a loop in closed form, a
// scan) that can be taken there. Prepared when a run starts, kept while the code stays the same.
#pragma once

#include "system/program/commands.h"
#include "system/program/state.h"

// What a position holds: one of the eight commands (numbered as in the command table), the end
// mark, or a byte that is no command.
enum {
    KIND_ADD = COMMAND_ADD,
    KIND_SUB = COMMAND_SUB,
    KIND_RIGHT = COMMAND_RIGHT,
    KIND_LEFT = COMMAND_LEFT,
    KIND_PRINT = COMMAND_PRINT,
    KIND_OPEN = COMMAND_OPEN,
    KIND_PUT = COMMAND_PUT,
    KIND_CLOSE = COMMAND_CLOSE,
    KIND_END = COMMAND_COUNT, // NUL: the end mark
    KIND_NOP,                 // a byte that is no command: costs a step, does nothing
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

// The prepared code: an entry per position, and the changes the entries' stretches and loop
// bodies list (each entry names its first change and how many).
typedef struct {
    FastEntry entries[CODE_SIZE];
    FastChange stretchChanges[CODE_SIZE];
    FastChange loopChanges[CODE_SIZE];
} FastCode;

// The prepared form of the code buffer, made anew unless it already describes it. Only the fast
// executor reads it.
const FastCode* fastPrepareCode(void);
