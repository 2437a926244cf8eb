#include "hosts/headless/headless.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hosts/base/outcome.h"
#include "hosts/base/run_system.h"
#include "hosts/base/state_text.h"
#include "hosts/base/words.h"
#include "hosts/headless/dump.h"
#include "hosts/render/png_write.h"
#include "hosts/script/player.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/run_control.h"

namespace {

struct Replay {
    const Script* script;
    HeadlessSettings settings;
    ScriptPlayer player;
    size_t nextReport;  // the first dump or state not printed yet
    uint64_t closeFrom; // the first frame in which aptMainLoop says no
    bool stopAtStart;   // the runs from the last button scan on stop before their first command
};

Replay replay;

// Writes both screens, stacked, as FOLDER/NAME.png.
void writePng(const char* name) {
    if (!replay.settings.pngFolder) return;
    std::string path = std::string(replay.settings.pngFolder) + "/" + name + ".png";
    std::string reason;
    RenderCanvas canvas = renderCanvas(Layout::Stacked, GFX_TOP);
    if (!pngWriteScreens(path.c_str(), canvas, consoleScreen(GFX_TOP), consoleScreen(GFX_BOTTOM),
                         reason))
        outcomeWriteFailed(quotedName(path), reason);
}

FILE* out(void) {
    return replay.settings.out ? replay.settings.out : outcomeOut();
}

// A dump is written whole or not at all: none once the run is to stop.
void dump(const char* label, const char* pngName) {
    if (outcomeStopping()) return;
    dumpScreens(out(), label);
    fflush(out());
    writePng(pngName);
}

// The Program state, likewise whole or not at all.
void printState(const char* label) {
    if (outcomeStopping()) return;
    fprintf(out(), "=== %s state\n%s", label, stateText(systemView()).c_str());
    fflush(out());
}

// The PNG folder exists (it is made when missing) and takes new files.
bool pngFolderReady(const char* folder, std::string& reason) {
    struct stat info;
    if (stat(folder, &info) != 0 && errno == ENOENT && lstat(folder, &info) == 0) {
        reason = "a dangling symbolic link";
        return false;
    }
    if (stat(folder, &info) != 0 &&
        (errno != ENOENT || mkdir(folder, 0777) != 0 || stat(folder, &info) != 0)) {
        reason = strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode))
        reason = "not a folder";
    else if (access(folder, W_OK | X_OK) != 0)
        reason = strerror(errno);
    return reason.empty();
}

// Every run starts after a button scan of its frame, so the scan sets the step limit of the
// frame's runs, and asks a run stopped before its first command (`stop 0`) to poll at its start.
// Both hold until the next scan, for the run at close too, which belongs to the last frame.
u32 heldButtons(void) {
    aptSetRunStepLimit(playerStepLimit(replay.player, replay.settings.stepLimit));
    replay.stopAtStart = playerStop(replay.player) == 0;
    aptTakeRunPollRequest(); // an earlier frame's, which no run took
    if (replay.stopAtStart) aptRequestRunPollAtStart();
    return playerButtons(replay.player);
}

bool mainLoop(void) {
    return replay.player.frame < replay.closeFrom && !outcomeStopping();
}

void printReportsOfFrame(void) {
    const std::vector<ScriptReport>& reports = replay.script->reports;
    for (; replay.nextReport < reports.size(); replay.nextReport++) {
        const ScriptReport& report = reports[replay.nextReport];
        if (report.frame != replay.player.frame) break;
        char label[32], name[32];
        snprintf(label, sizeof label, "frame %llu", (unsigned long long)report.frame);
        snprintf(name, sizeof name, "frame-%llu", (unsigned long long)report.frame);
        if (report.kind == ScriptReport::State)
            printState(label);
        else
            dump(label, name);
    }
}

void waitForVBlank(void) {
    printReportsOfFrame();
    playerEndFrame(replay.player);
}

// A stop signal or a failed write ends a long run at once, as a `stop 0` ends its run at the
// poll before its first command.
bool runPoll(void) {
    if (replay.stopAtStart && aptRunCommands() == 0) return false;
    return !outcomeStopping();
}

void exitSystem(void) {
    if (replay.settings.dumpExit) dump("exit", "exit");
}

const Host headlessHost = {heldButtons, mainLoop, waitForVBlank, runPoll, exitSystem};

} // namespace

int headlessRun(const Script& script, const HeadlessSettings& settings) {
    std::string reason;
    if (settings.pngFolder && !pngFolderReady(settings.pngFolder, reason)) {
        fprintf(stderr, "pocketbf: cannot write PNGs to %s: %s\n",
                quotedName(settings.pngFolder).c_str(), reason.c_str());
        return 2;
    }
    replay = Replay{&script, settings, ScriptPlayer{}, 0, scriptEndFrame(script), false};
    playerStart(replay.player, script);
    outcomeCatchStopSignals();
    return outcomeFinish(runSystem(&headlessHost, settings.stepLimit));
}
