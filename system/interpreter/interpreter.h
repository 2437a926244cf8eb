// Runs the code buffer over the tape. Two executors carry out the same dialect: the plain stepper,
// one command per step, which defines what a run does, and the fast executor, which every screen
// uses and which must leave exactly the effects the plain stepper leaves. Each says how its run
// went; the screens' runCode does not ask.
#pragma once

#include "platform/handheld.h"

typedef enum {
    RUN_REACHED_END, // the end mark: the tape is reset
    RUN_STEP_LIMIT,  // ended early: the run carried out as many commands as one run may
    RUN_STOPPED,     // ended early: the poll said stop (the user, or the program is to close)
    RUN_LOOP_STACK,  // ended early at a bracket: "[" with the stack full, or "]" with it empty
} RunEnd;

typedef struct {
    RunEnd end;
    u64 commands; // commands carried out
} RunResult;

// Runs the code buffer once from position 0 with the fast executor; its output goes to the
// current console. How it went is kept in lastRun.
void runCode(void);

// How the last run of the code buffer went; ran is 0 until the first run.
typedef struct {
    s32 ran;
    RunResult result;
} LastRun;

extern LastRun lastRun;

// At a poll of a run: the position of the command the run carries out next, which the executors
// set before they poll; -1 between runs.
extern s32 runNextPosition;

// The fast executor's run, which runCode makes.
RunResult runCodeFast(void);

// The same run, one command at a time.
RunResult runCodePlain(void);

// Cell pointer 0 and every cell 0; the loop stack and its depth stay.
void resetTape(void);
