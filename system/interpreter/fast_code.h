// The fast executor's form of the code: one entry per position of the code buffer, with the run
// of the same command that starts there and the shortcut (a stretch, a loop in closed form, a
// scan, a loop done pass after pass) that can be taken there. Prepared when a run starts, kept
// while the code stays the same.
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
    KIND_COUNT,
};

// What the executor does at a position: the run of its command (the kinds above), or one of the
// shortcuts, each of which falls back to the run when it does not apply.
enum {
    OP_STRETCH = KIND_COUNT, // the straight code up to the next bracket, in one go
    OP_CLOSED_LOOP,          // a "[" whose loop is done in closed form
    OP_SCAN,                 // a "[" whose loop moves the pointer to the next cell of 0
    OP_PASSES,               // a "[" whose loop body has no bracket: pass after pass in one go
    OP_NEST, // a "[" whose counting loop holds loops that fold: folded level by level
    // A breakpoint before the command here, then what the position does (`held`).
    OP_BREAKPOINT,
    // While a cell is watched: each of these first sees whether it could change the watched cell
    // or bring the pointer to it, and where it could, goes one command at a time.
    OP_WATCH_ADD,
    OP_WATCH_SUB,
    OP_WATCH_RIGHT,
    OP_WATCH_LEFT,
    OP_WATCH_STRETCH,
    OP_WATCH_CLOSED_LOOP,
    OP_WATCH_SCAN,
    OP_WATCH_PASSES,
    OP_WATCH_NEST,
    OP_COUNT,
};

// One change of a stretch or a loop body: `count` times the command `kind` at `offset` from the
// pointer where the stretch starts.
typedef struct {
    u8 kind;
    s32 offset;
    s32 count;
} FastChange;

// What the executor knows of one position of the code.
typedef struct {
    u8 kind;      // the command at this position
    u8 op;        // what the executor does here
    u8 go;        // what the dispatch does here: op, or a breakpoint, or op with a watch
    u8 held;      // breakpoint: what the dispatch does after it
    s32 position; // where it stands in the code
    s32 run;      // how many times the same command repeats from here (1 for brackets)
    s32 brackets; // "[" done one by one, "]": how many of them follow on from here
    s32 partner;  // "]": the position of the "[" it closes, "[": of the "]" that closes it; if
                  // none, CODE_SIZE (the end mark, where a jump to that position goes too)
    s32 length;   // stretch: its commands; loop: the commands of its body
    s32 first;    // the stretch's or the body's first change
    s32 changes;  // how many changes
    s32 lowest;   // the lowest and highest pointer offsets the stretch or body reaches
    s32 highest;
    s32 shift;    // stretch, loop done pass after pass: the pointer's offset at its end
    u8 startKind; // closed form: KIND_ADD or KIND_SUB for the start cell, KIND_NOP if the body
                  // leaves it; scan: KIND_RIGHT or KIND_LEFT
    s32 startCount;
    s32 firstCell; // nest: the cells its body reaches (its counter aside), and how many
    s32 cellCount;
    s32 firstSlot; // nest: the positions its loops leave in the stack slots above the depth, one
    s32 levels;    // a level of nesting, this loop's own first
} FastEntry;

// A cell a nest reaches, at `offset` from its counter: `steers` when a loop inside tests it or a
// "-" lowers it (its value decides what a pass does), else it is only ever raised.
typedef struct {
    s32 offset;
    bool steers;
} FastCell;

enum { NEST_ROOM = 4 * CODE_SIZE }; // the cells and the slots all nests of the code list

// The prepared code: an entry per position and one past the buffer (an end mark, where a jump to
// a position outside the buffer goes), and the changes the entries' stretches and loop bodies
// list (each entry names its first change and how many). A closed-form loop lists its changes
// merged per cell, a loop done pass after pass in the order of its body. A nest lists the cells it
// reaches and the stack slots it leaves.
typedef struct {
    FastEntry entries[CODE_SIZE + 1];
    FastChange stretchChanges[CODE_SIZE];
    FastChange loopChanges[CODE_SIZE];
    FastCell nestCells[NEST_ROOM];
    s32 nestSlots[NEST_ROOM];
    u32 version; // goes up each time the code is prepared anew
} FastCode;

// The prepared form of the code buffer, made anew unless it already describes it, the run's
// breakpoints (no shortcut spans one) and whether a cell is watched. Only the fast executor reads
// it.
const FastCode* fastPrepareCode(void);

// Whether a breakpoint stands anywhere from `first` to `last` (while the code is prepared).
bool fastSpanMarked(int first, int last);

// The part of the preparation that finds the nests, once the rest is prepared.
void fastPrepareNests(FastCode* code);
