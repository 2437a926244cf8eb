// Drives the whole system, from start-up to its end, with a frame sequence taken from the input,
// and checks the invariants after every frame.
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

u32 heldButtons(void) {
    return frameInputButtons(input, frame);
}
bool mainLoop(void) {
    return frame < input.closeFrame && frame < input.frameCount;
}
void waitForVBlank(void) {
    checkSystemInvariants();
    frame++;
}
bool runPoll(void) {
    return true;
}
void exitSystem(void) {
    checkSystemInvariants();
}

const Host fuzzHost = {heldButtons, mainLoop, waitForVBlank, runPoll, exitSystem};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input = frameInputRead(data, size);
    frame = 0;
    programReset();
    platformStart(&fuzzHost, input.stepLimit);
    stdoutRouteToConsole();
    systemMain();
    return 0;
}
