// The plain stepper: one command per step, exactly as the dialect reads. It defines what a run
// does.
#include "system/interpreter/interpreter.h"

#include <string.h>

#include "platform/run_control.h"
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

// Counts the commands a run carries out, for the step limit and the poll of long runs.
typedef struct {
    u64 steps;
    u64 limit;
    u64 nextPoll;
} StepBudget;

// RUN_REACHED_END when the command at `position` may be carried out, else why the run ends
// before it.
static RunEnd budgetAllowsStep(StepBudget* budget, s32 position) {
    if (budget->steps == budget->limit) return RUN_STEP_LIMIT;
    if (budget->steps == budget->nextPoll) {
        budget->nextPoll += APT_RUN_POLL_INTERVAL;
        runNextPosition = position;
        if (!aptRunPoll(budget->steps)) return RUN_STOPPED;
        if (u64 asked = aptTakeRunPollRequest()) budget->nextPoll = budget->steps + asked;
    }
    budget->steps++;
    return RUN_REACHED_END;
}

// Carries out commands from position 0 until the end mark or an early end; says which.
static RunEnd stepToEnd(StepBudget* budget) {
    s32 position = 0;
    for (;;) {
        char command = commandAt(position);
        if (command == 0) return RUN_REACHED_END; // the end mark
        RunEnd early = budgetAllowsStep(budget, position);
        if (early != RUN_REACHED_END) return early;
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
            if (program.loopDepth < 0 || program.loopDepth >= LOOP_STACK_SIZE)
                return RUN_LOOP_STACK;
            program.loopStack[program.loopDepth] = position;
            break;
        case ']': {
            s32 depth = program.loopDepth;
            program.loopDepth = wrapAdd(depth, -1);
            if (depth < 0) return RUN_LOOP_STACK; // the stack is empty
            if (cellValue() != 0 && depth < LOOP_STACK_SIZE) {
                position = program.loopStack[depth];
                continue;
            }
            break;
        }
        default: break; // not a command
        }
        position++;
    }
}

RunResult runCodePlain(void) {
    u64 limit = aptRunStepLimit();
    StepBudget budget = {0, limit ? limit : UINT64_MAX, APT_RUN_POLL_INTERVAL};
    if (u64 asked = aptTakeRunPollRequest()) budget.nextPoll = asked;
    RunEnd end = stepToEnd(&budget);
    runNextPosition = -1;
    if (end == RUN_REACHED_END) resetTape();
    return RunResult{end, budget.steps};
}
