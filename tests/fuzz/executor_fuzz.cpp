// The fast executor against the plain stepper on code and starting states taken from the input:
// the same output bytes, the same end, the same commands carried out, and the same tape, pointer,
// depth and stack slots 0 to the depth.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "system/interpreter/interpreter.h"
#include "system/program/state.h"
#include "tests/executor_run.h"

namespace {

s32 edgeValue(FuzzedDataProvider& in) {
    const s32 edges[] = {
        0, 1, -1, 2, 10, 255, 256, 321, INT32_MAX, INT32_MAX - 1, INT32_MIN, INT32_MIN + 1};
    return in.ConsumeBool() ? in.PickValueInArray(edges) : in.ConsumeIntegral<s32>();
}

ProgramState startingState(FuzzedDataProvider& in) {
    ProgramState state;
    memset(&state, 0, sizeof state);
    const s32 pointers[] = {0, 1, 2, 3, 250, 497, 498, 499, 500, 501, INT32_MAX - 1, INT32_MAX};
    state.cellPointer = in.PickValueInArray(pointers);
    const s32 depths[] = {-1, -1, -1, 0, 1, 2, -2, -3, 97, 98, 99, 100, 101, INT32_MIN, INT32_MAX};
    state.loopDepth = in.PickValueInArray(depths);
    for (int n = in.ConsumeIntegralInRange(0, 12); n > 0; n--) {
        int at = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 5)
                                  : in.ConsumeIntegralInRange(0, TAPE_SIZE - 1);
        state.cells[at] = edgeValue(in);
    }
    for (int n = in.ConsumeIntegralInRange(0, 6); n > 0; n--)
        state.loopStack[in.ConsumeIntegralInRange(0, LOOP_STACK_SIZE - 1)] =
            in.ConsumeIntegralInRange(-3, CODE_SIZE + 3);
    return state;
}

void readCode(FuzzedDataProvider& in, ProgramState& state) {
    static const char commands[] = "++--<<>>[[]].;x";
    int length = 0;
    while (length < CODE_CAPACITY && in.remaining_bytes() > 0) {
        u8 byte = in.ConsumeIntegral<u8>();
        int repeat = byte >= 240 ? 1 + (byte - 240) * 8 : 1; // long runs fold differently
        char command = commands[byte % (sizeof commands - 1)];
        for (; repeat > 0 && length < CODE_CAPACITY; repeat--)
            state.code[length++] = command;
    }
    state.codeLength = length;
}

void same(bool equal, const char* what) {
    if (equal) return;
    fprintf(stderr, "executors differ: %s\n", what);
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    u64 stepLimit = in.ConsumeIntegralInRange<u64>(1, 300000); // random code may never end
    u64 stopAtPoll = in.ConsumeIntegralInRange<u64>(0, 4);
    ProgramState start = startingState(in);
    readCode(in, start);

    ExecutorOutcome fast = executorRun(runCodeFast, start, stepLimit, stopAtPoll);
    ExecutorOutcome plain = executorRun(runCodePlain, start, stepLimit, stopAtPoll);
    // The fast executor polls at other commands than the plain stepper (once more before a loop
    // it does whole, never inside it), so the poll that says stop may come at another command or
    // not at all. Whenever the polls differ, the fast executor must leave what the plain stepper
    // leaves after the commands the fast executor carried out.
    bool reconciled = fast.pollStopped || plain.pollStopped || fast.polls != plain.polls;
    if (reconciled && fast.steps == 0) { // a step limit of 0 is none: nothing ran
        same(fast.output.empty() && !memcmp(&fast.state, &start, sizeof start), "state");
        return 0;
    }
    if (reconciled) plain = executorRun(runCodePlain, start, fast.steps, 0);
    same(plain.output == fast.output, "output");
    if (fast.pollStopped)
        same(fast.end == RUN_STOPPED && plain.end == RUN_STEP_LIMIT, "how the run ended");
    else
        same(plain.end == fast.end, "how the run ended");
    same(plain.steps == fast.steps, "commands carried out");
    same(plain.state.cellPointer == fast.state.cellPointer, "cell pointer");
    same(plain.state.loopDepth == fast.state.loopDepth, "depth");
    same(!memcmp(plain.state.cells, fast.state.cells, sizeof plain.state.cells), "tape");
    for (s32 slot = 0; slot <= plain.state.loopDepth && slot < LOOP_STACK_SIZE; slot++)
        same(plain.state.loopStack[slot] == fast.state.loopStack[slot], "stack slot");
    return 0;
}
