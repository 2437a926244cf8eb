// The system's entry, all that a host may call of it: the handheld program itself, and what a run
// without a screen (--run) needs.
#pragma once

#include <stddef.h>

#include "platform/handheld.h"

// The handheld program: start-up, the menu loop and the end; returns 0 when the system ends. It
// is the system's main, under the name a host calls it by.
int systemMain(void);

// The button that stores the command `character` in the editor ("+" A, "-" B, ">" X, "<" Y,
// ";" d-pad up, "[" left, "." down, "]" right), or 0 for a character that is no command.
u32 systemCommandButton(u32 character);

enum {
    SYSTEM_CODE_CAPACITY = 999, // commands the code buffer holds
    SYSTEM_TAPE_SIZE = 500,     // cells of the tape
    SYSTEM_LOOP_SLOTS = 100,    // slots of the loop stack
};

// A fresh Program state whose code buffer holds the command characters of text, as the editor
// would have stored them; other characters are skipped. Returns how many commands text holds;
// when more than SYSTEM_CODE_CAPACITY, the code buffer is left empty.
size_t systemLoadCode(const char* text, size_t length);

typedef enum {
    SYSTEM_EXECUTOR_FAST,  // what every run of the screens uses
    SYSTEM_EXECUTOR_PLAIN, // one command a step: what defines a run
} SystemExecutor;

// Runs the code buffer once, its output going to standard output.
void systemRunCode(SystemExecutor executor);

// A generator of native code for the fast executor (native/), which then carries out what it can
// of each run in native code; none (the default): the fast executor's dispatch alone.
struct NativeCompiler;
void systemUseNativeCode(const struct NativeCompiler* compiler);

// How the last run ended.
typedef enum {
    SYSTEM_RUN_NONE,        // no run yet
    SYSTEM_RUN_END,         // it reached the end of the code: the tape was reset
    SYSTEM_RUN_STEP_LIMIT,  // ended early: it carried out as many commands as one run may
    SYSTEM_RUN_STOPPED,     // ended early: the host's poll said stop
    SYSTEM_RUN_STACK_FULL,  // ended early at a "[" that found every slot of the loop stack taken
    SYSTEM_RUN_STACK_EMPTY, // ended early at a "]" that found the loop stack empty, or at a
                            // bracket while the depth stood below -1
} SystemRunEnd;

// Which of the system's screens is up.
typedef enum {
    SYSTEM_SCREEN_MENU,
    SYSTEM_SCREEN_SPLIT_EDITOR,
    SYSTEM_SCREEN_FULLSCREEN_EDITOR,
    SYSTEM_SCREEN_FULLSCREEN_RUN, // the run and, after it, the line that says how to go back
} SystemScreen;

// What a host may see of the Program state, between frames and at a run's polls. The pointers
// lead into the state itself: read them, never write through them.
typedef struct SystemView {
    const char* code;     // the stored commands, codeLength of them, then NUL
    s32 codeLength;       // commands stored
    s32 cellPointer;      // the current cell's index (it may lie past the tape's last cell)
    const s32* cells;     // the tape, SYSTEM_TAPE_SIZE cells
    const s32* loopStack; // the loop stack, SYSTEM_LOOP_SLOTS slots
    s32 loopDepth;        // the top slot's index; -1: empty; below -1 or above 99: see runEnd
    SystemRunEnd runEnd;  // how the last run ended
    u64 runCommands;      // the commands the last run carried out
    SystemScreen screen;  // the screen that is up
    s32 runNext = -1;     // at a poll of a run: the position of the command it carries out next;
                          // -1 between runs
} SystemView;

SystemView systemView(void);

// A snapshot of the system's own state: the Program state, the last run, the screen that is up,
// the position a run at its poll carries out next, and the three consoles' windows and cursors.
// Taken between frames or at a run's poll, and put back there (the stand-in's screens go with it:
// platformSave). Opaque to the hosts.
enum { SYSTEM_SNAPSHOT_BYTES = 4096 };
typedef struct SystemSnapshot {
    alignas(8) unsigned char bytes[SYSTEM_SNAPSHOT_BYTES];
} SystemSnapshot;

void systemSave(SystemSnapshot* snapshot);
void systemRestore(const SystemSnapshot* snapshot);
