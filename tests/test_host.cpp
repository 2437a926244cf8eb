/*
 * Gives the platform a host whose callbacks read the global testHost and count in it, so a test
 * steers the loop by setting fields.
 */
#include "tests/test_host.h"

#include "platform/console.h"

TestHost testHost;

namespace {
u32 heldButtons(void) {
    return testHost.held;
}
bool mainLoop(void) {
    return testHost.running;
}
void waitForVBlank(void) {
    testHost.vblanks++;
}
bool runPoll(void) {
    testHost.polls++;
    return !testHost.stopAtPoll;
}
void exitSystem(void) {}
const Host host = {heldButtons, mainLoop, waitForVBlank, runPoll, exitSystem};
} // namespace

void testHostStart(u64 stepLimit) {
    // A fresh TestHost drops what an earlier test left, so set fields after this call.
    testHost = TestHost();
    platformStart(&host, stepLimit);
}

std::string screenRow(gfxScreen_t screen, int row) {
    const Screen& s = consoleScreen(screen);
    return std::string((const char*)s.cells[row], s.columns);
}
