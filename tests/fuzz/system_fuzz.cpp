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
unsigned pollPlan = 0; // bit k % 4: poll k stops the run; bit 4: a stop closes the program
unsigned polls = 0;
bool closing = false;

u32 heldButtons(void) {
    return frameInputButtons(input, frame);
}
bool mainLoop(void) {
    return !closing && frame < input.closeFrame && frame < input.frameCount;
}
void waitForVBlank(void) {
    checkSystemInvariants();
    checkFrameBounds(input.stepLimit);
    frame++;
}
bool runPoll(void) {
    checkSystemInvariants();
    if (closing) return false; // a program that is to close stops every run at once
    if (!(pollPlan >> (polls++ % 4) & 1)) return true;
    closing = pollPlan & 0x10;
    return false;
}
void exitSystem(void) {
    checkSystemInvariants();
}

const Host fuzzHost = {heldButtons, mainLoop, waitForVBlank, runPoll, exitSystem};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input = frameInputRead(data, size);
    bool planned = size > FRAME_INPUT_HEADER && (size - FRAME_INPUT_HEADER) % 2;
    pollPlan = planned ? data[size - 1] : 0;
    if (planned) input.stepLimit *= 1 + (pollPlan >> 5); // up to 8 poll intervals
    frame = 0;
    polls = 0;
    closing = false;
    programReset();
    frameBoundsStart();
    platformStart(&fuzzHost, input.stepLimit);
    stdoutRouteToConsole();
    systemMain();
    return 0;
}
