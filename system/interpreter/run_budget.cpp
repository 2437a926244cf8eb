// The count of a run's commands and its checks, shared by both executors so that they poll at the
// same counts for the same reasons.
#include "system/interpreter/run_budget.h"

#include "system/interpreter/interpreter.h"

RunBudget runBudget;
RunPauses runPauses = {0, {}, false, APT_WATCH_NONE, 0, INT32_MIN};

static u64 countAfter(u64 steps, u64 more) {
    return more > UINT64_MAX - steps ? UINT64_MAX : steps + more;
}

// The breakpoints, read again when the host has set or cleared one. True if they changed.
static bool takeBreakpoints(void) {
    u32 version = aptBreakpointsVersion();
    if (version == runPauses.breakpointsVersion) return false;
    runPauses.breakpointsVersion = version;
    runPauses.anyMarked = false;
    bool held = aptPausesHeld();
    for (u32 position = 0; position < (u32)CODE_SIZE; position++) {
        runPauses.marked[position] = !held && aptBreakpointAt(position);
        runPauses.anyMarked |= runPauses.marked[position];
    }
    return true;
}

// The watch, with a cell that can never change or be reached read as none. True if it changed.
static bool takeWatch(void) {
    s32 cell = 0;
    AptWatchKind kind = aptPausesHeld() ? APT_WATCH_NONE : aptWatch(&cell);
    if (kind == APT_WATCH_CHANGE && (cell < 0 || cell >= TAPE_SIZE)) kind = APT_WATCH_NONE;
    if (kind == APT_WATCH_POINTER && cell < 0) kind = APT_WATCH_NONE;
    if (kind == APT_WATCH_NONE) cell = 0;
    if (kind == runPauses.watch && cell == runPauses.watchedCell) return false;
    runPauses.watch = kind;
    runPauses.watchedCell = cell;
    return true;
}

// The host's requests, at the start and after each poll. True if what may pause the run changed.
static bool takeRequests(void) {
    if (u64 asked = aptTakeRunPollRequest()) {
        runBudget.nextPoll =
            asked == APT_POLL_AT_START ? runBudget.steps : countAfter(runBudget.steps, asked);
        runBudget.asked = true;
    }
    bool changed = false;
    s32 depth = 0;
    if (aptTakeRunDepthRequest(&depth)) {
        runPauses.pauseBelow = depth;
        changed = true;
    }
    changed |= takeBreakpoints();
    changed |= takeWatch();
    return changed;
}

void runBudgetStart(void) {
    u64 limit = aptRunStepLimit();
    runBudget = RunBudget{0,
                          limit ? limit : UINT64_MAX,
                          APT_RUN_POLL_INTERVAL,
                          false,
                          RUN_NO_COUNT,
                          APT_POLL_INTERVAL,
                          RUN_NO_COUNT,
                          aptRunYields(),
                          false,
                          false};
    runPauses.pauseBelow = INT32_MIN;
    u64 stale = 0;
    aptTakeRunRewind(&stale); // a rewind asked at a poll that stopped the run before
    runNextPosition = 0;
    aptRunStarts();
    takeRequests();
}

// Why the poll at the budget's count is made, the first reason of those due there.
static AptPollReason reasonNow(bool atBreakpoint) {
    if (atBreakpoint) return APT_POLL_BREAKPOINT;
    if (runBudget.pauseAt == runBudget.steps) return runBudget.pauseReason;
    if (runBudget.nextPoll == runBudget.steps && runBudget.asked) return APT_POLL_ASKED;
    return APT_POLL_INTERVAL;
}

// The host put the run back to `commands` carried out: the next poll is the interval's above them
// unless the host asks for another, and no pause asked before the rewind is kept.
static void rewindTo(u64 commands) {
    runBudget.steps = runBudget.lastPollAt = commands;
    runBudget.nextPoll =
        countAfter(commands / APT_RUN_POLL_INTERVAL * APT_RUN_POLL_INTERVAL, APT_RUN_POLL_INTERVAL);
    runBudget.asked = false;
    runBudget.pauseAt = RUN_NO_COUNT;
    runPauses.pauseBelow = INT32_MIN;
}

RunPollOutcome runBudgetPoll(bool atBreakpoint) {
    u64 steps = runBudget.steps;
    AptPollReason reason = reasonNow(atBreakpoint);
    if (runBudget.nextPoll == steps) {
        runBudget.nextPoll = countAfter(steps, APT_RUN_POLL_INTERVAL);
        runBudget.asked = false;
    }
    if (runBudget.pauseAt == steps && runBudget.pauseReason == APT_POLL_LOOP_END)
        runPauses.pauseBelow = INT32_MIN; // the depth asked for is reached: asked no more
    runBudget.pauseAt = RUN_NO_COUNT;
    runBudget.lastPollAt = steps;
    bool goOn = aptRunPollFor(steps, reason);
    u64 rewoundTo = 0;
    bool rewound = aptTakeRunRewind(&rewoundTo);
    if (rewound) rewindTo(rewoundTo);
    if (!goOn) return RUN_POLL_STOP; // where the host put it, if it did
    bool changed = takeRequests();
    return rewound ? RUN_POLL_REWOUND : changed ? RUN_POLL_CHANGED : RUN_POLL_GO_ON;
}

void runBudgetPauseAfter(AptPollReason reason) {
    if (runBudget.pauseAt == runBudget.steps && runBudget.pauseReason == APT_POLL_WATCH) return;
    runBudget.pauseAt = runBudget.steps;
    runBudget.pauseReason = reason;
}

bool runWatchSees(s32 pointerBefore, s32 valueBefore) {
    s32 cell = runPauses.watchedCell;
    switch (runPauses.watch) {
    case APT_WATCH_CHANGE: return program.cells[cell] != valueBefore;
    case APT_WATCH_POINTER: return pointerBefore != cell && program.cellPointer == cell;
    default: return false;
    }
}
