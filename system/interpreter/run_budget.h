// What both executors keep while a run goes on: the commands carried out, when the next check is
// due (the step limit, the next poll at a count, a pause due right after a command), and what may
// pause the run (breakpoints, the watched cell, the depth to pause below). One poll serves every
// reason due at the same count: it names the first of breakpoint, watch, loop end, asked, interval.
#pragma once

#include "platform/run_control.h"
#include "system/program/state.h"

enum : u64 { RUN_NO_COUNT = UINT64_MAX }; // no pause due; no poll made yet

typedef struct {
    u64 steps;    // commands carried out (the fast executor brings it up to date at its checks)
    u64 limit;    // the step limit; UINT64_MAX: none
    u64 nextPoll; // the count of the next poll at a count: the interval's or the host's
    bool asked;   // nextPoll is the host's
    u64 pauseAt;  // a pause due right after the command that ended at this count, or RUN_NO_COUNT
    AptPollReason pauseReason;
    u64 lastPollAt; // the count of the run's last poll: the command right after a poll never
                    // stops at a breakpoint (it goes on from there)
    bool yields;    // the host yields at polls (aptRunYields): each is made from the run's loop
    bool pollDue;   // the inner loop left off for the run's loop to poll
    bool pollAtBreakpoint; // and that poll is before the next command's breakpoint
} RunBudget;

typedef struct {
    u32 breakpointsVersion;
    bool marked[CODE_SIZE]; // the positions of the code that hold a breakpoint
    bool anyMarked;
    AptWatchKind watch; // APT_WATCH_NONE also where the watched cell can never be seen
    s32 watchedCell;
    s32 pauseBelow; // a "]" that ends a loop and leaves the depth below this pauses; INT32_MIN:
                    // none
} RunPauses;

extern RunBudget runBudget;
extern RunPauses runPauses;

// A run starts: runNextPosition 0, the host told, its first requests taken.
void runBudgetStart(void);

// The count at which the next check is due.
static inline u64 runNextCheck(void) {
    u64 check = runBudget.limit < runBudget.nextPoll ? runBudget.limit : runBudget.nextPoll;
    return runBudget.pauseAt < check ? runBudget.pauseAt : check;
}

// Whether the next check is an interval poll, which a loop done at once may take before it.
static inline bool runPollMayMove(void) {
    return !runBudget.asked && runBudget.pauseAt == RUN_NO_COUNT;
}

// A breakpoint stops the run before the command at `position` now.
static inline bool runStopsAt(s32 position) {
    return (u32)position < (u32)CODE_SIZE && runPauses.marked[position] &&
           runBudget.lastPollAt != runBudget.steps;
}

typedef enum {
    RUN_POLL_GO_ON,   // the run goes on as it was
    RUN_POLL_STOP,    // the poll said stop
    RUN_POLL_REWOUND, // the host put the run back: it goes on from runNextPosition and the Program
                      // state, at runBudget.steps
    RUN_POLL_CHANGED, // the breakpoints, the watch or the depth to pause below changed
} RunPollOutcome;

// Polls at runBudget.steps, runNextPosition set, for every reason due there (`atBreakpoint`: the
// next command's breakpoint), and takes the host's requests.
RunPollOutcome runBudgetPoll(bool atBreakpoint);

// Where the host yields at polls, an executor's inner loop does not poll: it leaves off where it
// would, its state where a rewind leaves it (the Program state, runNextPosition, runBudget.steps),
// and the run's loop makes the poll, then goes back in where it left off.
static inline void runBudgetLeaveToPoll(bool atBreakpoint) {
    runBudget.pollDue = true;
    runBudget.pollAtBreakpoint = atBreakpoint;
}
// The run's loop: whether its inner loop left off to poll; taken once.
static inline bool runBudgetTakePollDue(void) {
    bool due = runBudget.pollDue;
    runBudget.pollDue = false;
    return due;
}

// A pause is due right after the command just carried out (runBudget.steps counts it).
void runBudgetPauseAfter(AptPollReason reason);

// The watched cell's value now (0 unless a change is watched), for runWatchSees.
static inline s32 runWatchedValue(void) {
    return runPauses.watch == APT_WATCH_CHANGE ? program.cells[runPauses.watchedCell] : 0;
}
// Whether the command just carried out, which started with the pointer and the watched value
// given, is one the watch pauses after.
bool runWatchSees(s32 pointerBefore, s32 valueBefore);

// Notes the pauses due after one command carried out from the pointer and watched value given: a
// change the watch sees, a "]" that ended its loop (`leftLoop`) below the depth asked for.
static inline void runNotePausesAfterOne(s32 pointerBefore, s32 valueBefore, bool leftLoop) {
    if (runPauses.watch != APT_WATCH_NONE && runWatchSees(pointerBefore, valueBefore))
        runBudgetPauseAfter(APT_POLL_WATCH);
    if (leftLoop && program.loopDepth < runPauses.pauseBelow)
        runBudgetPauseAfter(APT_POLL_LOOP_END);
}
