#include "hosts/headless/headless.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hosts/headless/dump.h"
#include "hosts/render/png_write.h"
#include "hosts/script/player.h"
#include "hosts/shared/run_system.h"
#include "hosts/shared/state_text.h"
#include "platform/apt.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/stdout_route.h"

namespace {

struct Replay {
    const Script* script;
    HeadlessSettings settings;
    ScriptPlayer player;
    size_t nextReport;  // the first dump or state not printed yet
    uint64_t closeFrom; // the first frame in which aptMainLoop says no
    bool pngFailed;     // a PNG could not be written: the run ends with status 2
};

Replay replay;

// Writes both screens, stacked, as FOLDER/NAME.png.
void writePng(const char* name) {
    if (!replay.settings.pngFolder || replay.pngFailed) return;
    std::string path = std::string(replay.settings.pngFolder) + "/" + name + ".png";
    std::string reason;
    RenderCanvas canvas = renderCanvas(Layout::Stacked, GFX_TOP);
    if (pngWriteScreens(path.c_str(), canvas, consoleScreen(GFX_TOP), consoleScreen(GFX_BOTTOM),
                        reason))
        return;
    fprintf(stderr, "pocketbf: cannot write '%s': %s\n", path.c_str(), reason.c_str());
    replay.pngFailed = true;
}

// The PNG folder exists (it is made when missing) and takes new files.
bool pngFolderReady(const char* folder, std::string& reason) {
    struct stat info;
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
// frame's runs.
u32 heldButtons(void) {
    aptSetRunStepLimit(playerStepLimit(replay.player, replay.settings.stepLimit));
    return playerButtons(replay.player);
}

bool mainLoop(void) {
    return replay.player.frame < replay.closeFrom;
}

void printReportsOfFrame(void) {
    const std::vector<ScriptReport>& reports = replay.script->reports;
    for (; replay.nextReport < reports.size(); replay.nextReport++) {
        const ScriptReport& report = reports[replay.nextReport];
        if (report.frame != replay.player.frame) break;
        char label[32], name[32];
        snprintf(label, sizeof label, "frame %llu", (unsigned long long)report.frame);
        if (report.kind == ScriptReport::State) {
            fprintf(hostOut(), "=== %s state\n%s", label, stateText(systemView()).c_str());
            continue;
        }
        snprintf(name, sizeof name, "frame-%llu", (unsigned long long)report.frame);
        dumpScreens(hostOut(), label);
        writePng(name);
    }
}

void waitForVBlank(void) {
    printReportsOfFrame();
    playerEndFrame(replay.player);
}

bool runPoll(void) {
    return true;
}

void exitSystem(void) {
    if (!replay.settings.dumpExit) return;
    dumpScreens(hostOut(), "exit");
    writePng("exit");
}

const Host headlessHost = {heldButtons, mainLoop, waitForVBlank, runPoll, exitSystem};

} // namespace

int headlessRun(const Script& script, const HeadlessSettings& settings) {
    uint64_t closeFrom =
        script.closeFrom < script.frameCount ? script.closeFrom : script.frameCount;
    std::string reason;
    if (settings.pngFolder && !pngFolderReady(settings.pngFolder, reason)) {
        fprintf(stderr, "pocketbf: cannot write PNGs to '%s': %s\n", settings.pngFolder,
                reason.c_str());
        return 2;
    }
    replay = Replay{&script, settings, ScriptPlayer{}, 0, closeFrom, false};
    playerStart(replay.player, script);
    int status = runSystem(&headlessHost, settings.stepLimit);
    fflush(hostOut());
    return replay.pngFailed ? 2 : status;
}
