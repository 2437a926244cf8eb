// Runs the code buffer over the tape. Two executors carry out the same dialect: the plain stepper,
// one command per step, which defines what a run does, and the fast executor, which every screen
// uses and which must leave exactly the effects the plain stepper leaves.
#pragma once

#include "../platform/handheld.h"

// Runs the code buffer once from position 0 with the fast executor; its output goes to the
// current console.
void runCode(void);

// The same run, one command at a time.
void runCodePlain(void);

// Cell pointer 0 and every cell 0; the loop stack and its depth stay.
void resetTape(void);

// How the last run went (either executor), for measuring and comparing runs: the commands it
// carried out, and whether it reached the end mark (false: it ended early).
extern u64 runCommandsCarriedOut;
extern bool runReachedEndMark;
