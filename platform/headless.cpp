/*
 * Replays a script's buttons frame by frame through the Host calls, with no display and no
 * waiting, and prints the screens at the frames the script lists. One static Replay holds the
 * position: the vertical blank moves it on, the button and main-loop calls only read it.
 * headlessRun must fill it before the system starts.
 */
#include "headless.h"

#include "dump.h"
#include "host.h"
#include "stdout_route.h"

namespace {

struct Replay {
    const Script* script;
    HeadlessSettings settings;
    uint64_t frame;     // the current frame's number
    size_t run;         // the entry of script->frames that holds the current frame
    uint64_t usedOfRun; // frames of that entry already ended
    size_t nextDump;    // the first dump not printed yet
    uint64_t closeFrom; // the first frame in which aptMainLoop says no
};

Replay replay;

u32 heldButtons(void) {
    // Past the script's frames no button is held, and the entries are not read.
    if (replay.frame >= replay.script->frameCount) return 0;
    return replay.script->frames[replay.run].buttons;
}

bool mainLoop(void) {
    return replay.frame < replay.closeFrom;
}

void printDumpsOfFrame(void) {
    const std::vector<uint64_t>& dumps = replay.script->dumps;
    // A frame listed twice is dumped twice. The list must be in ascending order: an entry below
    // the current frame would never match and would hold up those after it.
    while (replay.nextDump < dumps.size() && dumps[replay.nextDump] == replay.frame) {
        char label[32];
        snprintf(label, sizeof label, "frame %llu", (unsigned long long)replay.frame);
        dumpScreens(hostOut(), label);
        replay.nextDump++;
    }
}

void waitForVBlank(void) {
    printDumpsOfFrame();
    replay.frame++;
    // With entries of 2 and 3 frames, the second blank brings usedOfRun to 2, so frame 2 is the
    // first of the second entry.
    if (replay.run < replay.script->frames.size() &&
        ++replay.usedOfRun == replay.script->frames[replay.run].count) {
        replay.run++;
        replay.usedOfRun = 0;
    }
}

bool runPoll(void) {
    return true;
}

void exitSystem(void) {
    if (replay.settings.dumpExit) dumpScreens(hostOut(), "exit");
}

const Host headlessHost = {heldButtons, mainLoop, waitForVBlank, runPoll, exitSystem};

} // namespace

int headlessRun(const Script& script, const HeadlessSettings& settings) {
    // Whichever comes first: a script of 10 frames that asks for no earlier close ends the main
    // loop at frame 10.
    uint64_t closeFrom =
        script.closeFrom < script.frameCount ? script.closeFrom : script.frameCount;
    replay = Replay{&script, settings, 0, 0, 0, 0, closeFrom};
    platformStart(&headlessHost, settings.stepLimit);
    stdoutRouteToConsole();
    int status = pocketbfMain();
    stdoutRouteFlush();
    fflush(hostOut());
    return status;
}
