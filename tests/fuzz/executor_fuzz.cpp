// The fast executor against the plain stepper on code and starting states taken from the input:
// the same output bytes, the same end, the same commands carried out, and the same tape, pointer,
// depth and stack slots 0 to the depth. Then both again with breakpoints, a watch, a depth to
// pause below, polls asked and a rewind taken from the input: the same pauses (reason, count, next
// command, state, output) and the same end. The fast executor with the native code against it
// alone, in both: exactly the same polls, output, end, commands and state.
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

PauseSettings pauseSettings(FuzzedDataProvider& in) {
    PauseSettings settings;
    for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; n--)
        settings.breakpoints.push_back(in.ConsumeIntegralInRange<u32>(0, 80));
    const AptWatchKind kinds[] = {APT_WATCH_NONE, APT_WATCH_CHANGE, APT_WATCH_POINTER};
    settings.watch = in.PickValueInArray(kinds);
    settings.cell = in.ConsumeBool() ? in.ConsumeIntegralInRange(-1, 6)
                                     : in.ConsumeIntegralInRange(TAPE_SIZE - 3, TAPE_SIZE + 1);
    if (in.ConsumeBool()) settings.depth = in.ConsumeIntegralInRange(-2, 4);
    const u64 asks[] = {0, 0, 1, 2, 5, 40, 65536};
    settings.askEvery = in.PickValueInArray(asks);
    if (in.ConsumeBool()) {
        settings.keepAtPause = in.ConsumeIntegralInRange<size_t>(0, 3);
        settings.rewindAtPause = settings.keepAtPause + in.ConsumeIntegralInRange<size_t>(1, 3);
    }
    return settings;
}

bool sameOutcome(const ExecutorOutcome& a, const ExecutorOutcome& b) {
    return a.output == b.output && a.end == b.end && a.steps == b.steps && a.seen == b.seen &&
           a.pollStopped == b.pollStopped && !memcmp(&a.state, &b.state, sizeof a.state);
}

bool samePauses(const std::vector<Pause>& a, const std::vector<Pause>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (!(a[i].poll == b[i].poll) || a[i].output != b[i].output ||
            memcmp(&a[i].state, &b[i].state, sizeof a[i].state) != 0)
            return false;
    return true;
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
    PauseSettings settings;
    bool paused = in.ConsumeBool();
    if (paused) settings = pauseSettings(in);
    readCode(in, start);
    if (paused) {
        PausedRun plain = pausesOf(runCodePlain, start, stepLimit, settings, 300);
        PausedRun fast = pausesOf(runCodeFast, start, stepLimit, settings, 300);
        PausedRun native = pausesOf(runCodeNative, start, stepLimit, settings, 300);
        same(samePauses(native.pauses, fast.pauses) && sameOutcome(native.outcome, fast.outcome),
             "native code, pauses");
        same(samePauses(plain.pauses, fast.pauses), "pauses");
        same(plain.outcome.output == fast.outcome.output, "output");
        same(plain.outcome.end == fast.outcome.end, "how the run ended");
        same(plain.outcome.steps == fast.outcome.steps, "commands carried out");
        same(!memcmp(&plain.outcome.state, &fast.outcome.state, sizeof fast.outcome.state),
             "state");
        return 0;
    }

    ExecutorOutcome fast = executorRun(runCodeFast, start, stepLimit, stopAtPoll);
    same(sameOutcome(executorRun(runCodeNative, start, stepLimit, stopAtPoll), fast),
         "native code");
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
