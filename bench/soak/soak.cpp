// The soak: millions of random frames through the whole system, runs capped by a step limit,
// restarting the system whenever it ends. Prints frames per second and the peak resident memory
// after a warm-up and at the end, which must be equal: nothing is allocated while running. The
// warm-up (a run whose output fills every output block, then the first tenth of the frames)
// touches the static buffers that only a rare session reaches, which would look like growth.
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include "platform/host.h"
#include "platform/stdout_route.h"
#include "system/program/state.h"
#include "system/system.h"
#include "tests/fuzz/system_invariants.h"

namespace {

uint64_t framesWanted = 10000000;
uint64_t frames = 0;
uint64_t sessions = 0;
uint64_t rng = 0x9E3779B97F4A7C15ull;

uint64_t nextRandom(void) {
    rng ^= rng << 13;
    rng ^= rng >> 7;
    rng ^= rng << 17;
    return rng;
}

// Most frames hold nothing; the others one or two buttons, so that sessions wander through every
// screen: the menu, both editors, runs and the fullscreen run.
const u32 buttons[] = {KEY_A,     KEY_B,     KEY_X,      KEY_Y,       KEY_L,      KEY_R,    KEY_DUP,
                       KEY_DDOWN, KEY_DLEFT, KEY_DRIGHT, KEY_CPAD_UP, KEY_SELECT, KEY_START};
u32 heldNow = 0;

u32 heldButtons(void) {
    return heldNow;
}
bool mainLoop(void) {
    return frames < framesWanted;
}
void waitForVBlank(void) {
    if (frames % 100000 == 0) checkSystemInvariants();
    frames++;
    uint64_t r = nextRandom();
    heldNow = 0;
    if (r % 3 == 0) heldNow = buttons[(r >> 8) % 13];
    if (r % 29 == 0) heldNow |= buttons[(r >> 16) % 13];
    if ((r >> 32) % 40 == 0) heldNow &= ~(u32)KEY_START; // leave editors less often
}
bool runPoll(void) {
    return true;
}
void exitSystem(void) {}

const Host soakHost = {heldButtons, mainLoop, waitForVBlank, runPoll, exitSystem};

long peakResidentKilobytes(void) {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double seconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

// A run that prints more than the output's blocks hold, so that all of them are touched.
void fillTheOutput(void) {
    platformStart(&soakHost, 1000000);
    systemLoadCode("+[;]", 4);
    systemRunCode(SYSTEM_EXECUTOR_FAST);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) framesWanted = strtoull(argv[1], nullptr, 10);
    stdoutRouteToConsole();
    fillTheOutput();
    uint64_t warmUp = framesWanted / 10;
    long startMemory = 0;
    double start = seconds();
    while (frames < framesWanted) {
        programReset();
        platformStart(&soakHost, 20000);
        systemMain();
        sessions++;
        if (!startMemory && frames >= warmUp) startMemory = peakResidentKilobytes();
    }
    double elapsed = seconds() - start;
    long endMemory = peakResidentKilobytes();
    fprintf(stderr, "soak: %llu frames in %llu sessions, %.0f frames/s\n",
            (unsigned long long)frames, (unsigned long long)sessions, (double)frames / elapsed);
    fprintf(stderr,
            "soak: peak resident memory %ld KiB after the warm-up (%llu frames), %ld KiB at the "
            "end\n",
            startMemory, (unsigned long long)warmUp, endMemory);
    return endMemory == startMemory ? 0 : 1;
}
