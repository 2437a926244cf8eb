// The fast executor against the plain stepper on code and starting states taken from the input:
// the same output bytes, the same end, the same commands carried out, and the same tape, pointer,
// depth and stack slots 0 to the depth.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "../../interpreter/interpreter.h"
#include "../../platform/host.h"
#include "../../shell/state.h"

namespace {

u64 polls = 0;
u64 stopAtPoll = 0; // 0: the poll never says stop
bool pollStopped = false;
std::string output;

u32 noButtons(void) {
    return 0;
}
bool goOn(void) {
    return true;
}
void nothing(void) {}
bool poll(void) {
    if (++polls != stopAtPoll) return true;
    pollStopped = true;
    return false;
}
const Host host = {noButtons, goOn, nothing, poll, nothing};

ssize_t capture(void*, const char* bytes, size_t count) {
    output.append(bytes, count);
    return (ssize_t)count;
}

struct Outcome {
    std::string output;
    ProgramState state;
    u64 steps;
    bool reachedEnd;
};

Outcome run(void (*executor)(void), const ProgramState& start, u64 stepLimit) {
    platformStart(&host, stepLimit);
    program = start;
    polls = 0;
    pollStopped = false;
    output.clear();
    cookie_io_functions_t io = {nullptr, capture, nullptr, nullptr};
    FILE* stream = fopencookie(nullptr, "w", io);
    FILE* saved = stdout;
    stdout = stream;
    executor();
    stdout = saved;
    fclose(stream);
    return Outcome{output, program, runCommandsCarriedOut, runReachedEndMark};
}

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
    stopAtPoll = in.ConsumeIntegralInRange<u64>(0, 4);
    ProgramState start = startingState(in);
    readCode(in, start);

    Outcome fast = run(runCode, start, stepLimit);
    // A stop at a poll may come at another command than the plain stepper's poll would (the fast
    // executor polls once before a loop it does whole): it must leave what the plain stepper
    // leaves after the same number of commands.
    if (pollStopped) {
        stepLimit = fast.steps;
        stopAtPoll = 0;
    }
    Outcome plain = run(runCodePlain, start, stepLimit);
    same(plain.output == fast.output, "output");
    same(plain.reachedEnd == fast.reachedEnd, "how the run ended");
    same(plain.steps == fast.steps, "commands carried out");
    same(plain.state.cellPointer == fast.state.cellPointer, "cell pointer");
    same(plain.state.loopDepth == fast.state.loopDepth, "depth");
    same(!memcmp(plain.state.cells, fast.state.cells, sizeof plain.state.cells), "tape");
    for (s32 slot = 0; slot <= plain.state.loopDepth && slot < LOOP_STACK_SIZE; slot++)
        same(plain.state.loopStack[slot] == fast.state.loopStack[slot], "stack slot");
    return 0;
}
