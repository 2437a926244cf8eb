// Drives the whole system, from start-up to its end, with a frame sequence taken from the input,
// and checks the invariants after every frame. A byte after the last whole frame, when there is
// one, plans the long runs: it lengthens the step limit past the poll interval, and says which
// polls stop the run and whether a stop closes the program, as Escape and a close do.
#include <stdint.h>

#include "platform/host.h"
#include "platform/stdout_route.h"
#include "system/program/state.h"
#include "system/system.h"
#include "tests/fuzz/frame_input.h"
#include "tests/fuzz/system_invariants.h"

namespace {

FrameInput input;
uint64_t frame = 0;
PollPlan plan;

u32 heldButtons(void) {
    return frameInputButtons(input, frame);
}
bool mainLoop(void) {
    return !plan.closing && frame < input.closeFrame && frame < input.frameCount;
}
void waitForVBlank(void) {
    checkSystemInvariants();
    checkFrameBounds(input.stepLimit);
    frame++;
}
bool runPoll(void) {
    checkSystemInvariants();
    if (plan.closing) return false; // a program that is to close stops every run at once
    return !pollPlanStops(plan);
}
void exitSystem(void) {
    checkSystemInvariants();
}

const Host fuzzHost = {heldButtons, mainLoop, waitForVBlank, runPoll, exitSystem};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input = frameInputRead(data, size);
    plan = frameInputPollPlan(input);
    frame = 0;
    programReset();
    frameBoundsStart();
    platformStart(&fuzzHost, input.stepLimit);
    stdoutRouteToConsole();
    systemMain();
    return 0;
}
