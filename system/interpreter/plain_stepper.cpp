// The plain stepper: one command per step, exactly as the dialect reads. It defines what a run
// does.
#include "system/interpreter/interpreter.h"

#include <string.h>

#include "system/interpreter/run_budget.h"
#include "system/program/state.h"

void resetTape(void) {
    program.cellPointer = 0;
    memset(program.cells, 0, sizeof program.cells);
}

// The current cell. Beyond the tape's last cell the pointer names no cell: it reads 0 there.
static s32 cellValue(void) {
    return program.cellPointer < TAPE_SIZE ? program.cells[program.cellPointer] : 0;
}

// Changes the current cell; beyond the tape nothing is written.
static void setCell(s32 value) {
    if (program.cellPointer < TAPE_SIZE) program.cells[program.cellPointer] = value;
}

static s32 wrapAdd(s32 value, s32 delta) {
    return (s32)((u32)value + (u32)delta);
}

static char commandAt(s32 position) {
    return position >= 0 && position < CODE_SIZE ? program.code[position] : '\0';
}

// The check before the command at *position, at the budget's count: RUN_REACHED_END when it may
// be carried out, else why the run ends before it, or (runBudget.pollDue) that the run's loop is to
// poll here. A rewind moves *position.
static RunEnd checkBefore(s32* position) {
    for (;;) {
        if (runBudget.steps == runBudget.limit) return RUN_STEP_LIMIT;
        bool atBreakpoint = runStopsAt(*position);
        if (!atBreakpoint && runBudget.steps != runBudget.nextPoll &&
            runBudget.steps != runBudget.pauseAt)
            return RUN_REACHED_END;
        runNextPosition = *position;
        if (runBudget.yields) {
            runBudgetLeaveToPoll(atBreakpoint);
            return RUN_STOPPED;
        }
        RunPollOutcome outcome = runBudgetPoll(atBreakpoint);
        if (outcome == RUN_POLL_STOP) return RUN_STOPPED;
        if (outcome != RUN_POLL_REWOUND) return RUN_REACHED_END;
        *position = runNextPosition;
        if (commandAt(*position) == 0) return RUN_REACHED_END; // the end mark
    }
}

// Carries out the command at *position and moves it on; false when the run ends early there.
static inline __attribute__((always_inline)) bool carryOut(char command, s32* position) {
    switch (command) {
    case '+': setCell(wrapAdd(cellValue(), 1)); break;
    case '-': {
        s32 value = wrapAdd(cellValue(), -1);
        setCell(value < 0 ? 0 : value);
        break;
    }
    case '>':
        if (program.cellPointer < INT32_MAX) program.cellPointer++;
        break;
    case '<':
        if (program.cellPointer > 0) program.cellPointer--;
        break;
    case '.': putchar((u8)cellValue()); break;
    case ';': printf("%d", cellValue()); break;
    case '[':
        program.loopDepth = wrapAdd(program.loopDepth, 1);
        if (program.loopDepth < 0 || program.loopDepth >= LOOP_STACK_SIZE) return false;
        program.loopStack[program.loopDepth] = *position;
        break;
    case ']': {
        s32 depth = program.loopDepth;
        program.loopDepth = wrapAdd(depth, -1);
        if (depth < 0) return false; // the stack is empty
        if (cellValue() != 0 && depth < LOOP_STACK_SIZE) {
            *position = program.loopStack[depth];
            return true;
        }
        break;
    }
    default: break; // not a command
    }
    (*position)++;
    return true;
}

// What may pause the run besides a check at a count, read again at each check: breakpoints, and a
// pause after a command (the watch sees every command, the end of a loop a "]").
typedef struct {
    bool breakpoints, watch, loopEnd;
} PauseKinds;

static PauseKinds pauseKindsNow(void) {
    return PauseKinds{runPauses.anyMarked, runPauses.watch != APT_WATCH_NONE,
                      runPauses.pauseBelow != INT32_MIN};
}

// Carries out commands from runNextPosition and the budget's count until the end mark, an early
// end or a poll left to the run's loop; says which. The count is kept in a local between checks,
// and in the budget at the checks and at the end. Never inlined: where the host yields, the calls
// above it can unwind and this one need not.
static __attribute__((noinline)) RunEnd stepToEnd(void) {
    s32 position = runNextPosition;
    u64 steps = runBudget.steps, check = runNextCheck();
    PauseKinds kinds = pauseKindsNow();
    for (;;) {
        char command = commandAt(position);
        if (command == 0) break; // the end mark
        if (steps == check || (kinds.breakpoints && runPauses.marked[position])) {
            runBudget.steps = steps;
            RunEnd early = checkBefore(&position);
            if (early != RUN_REACHED_END) return early;
            steps = runBudget.steps;
            check = runNextCheck();
            kinds = pauseKindsNow();
            command = commandAt(position);
            if (command == 0) break;
        }
        steps++;
        if (!kinds.watch && !(kinds.loopEnd && command == ']')) {
            if (carryOut(command, &position)) continue;
            runBudget.steps = steps;
            return RUN_LOOP_STACK;
        }
        s32 pointer = program.cellPointer, value = runWatchedValue();
        bool leavesLoop =
            command == ']' && (cellValue() == 0 || program.loopDepth >= LOOP_STACK_SIZE);
        runBudget.steps = steps;
        if (!carryOut(command, &position)) return RUN_LOOP_STACK;
        runNotePausesAfterOne(pointer, value, leavesLoop);
        check = runNextCheck();
    }
    runBudget.steps = steps;
    return RUN_REACHED_END;
}

// The run, with the polls its inner loop leaves off for made here, each going on from where it
// left off (or from where a rewind put the run).
static RunEnd stepWithPolls(void) {
    for (;;) {
        RunEnd end = stepToEnd();
        if (!runBudgetTakePollDue()) return end;
        if (runBudgetPoll(runBudget.pollAtBreakpoint) == RUN_POLL_STOP) return RUN_STOPPED;
    }
}

RunResult runCodePlain(void) {
    runBudgetStart();
    RunEnd end = stepWithPolls();
    runNextPosition = -1;
    if (end == RUN_REACHED_END) resetTape();
    return RunResult{end, runBudget.steps};
}
