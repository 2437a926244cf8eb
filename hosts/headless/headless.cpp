#include "hosts/headless/headless.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hosts/headless/dump.h"
#include "hosts/render/png_write.h"
#include "hosts/shared/outcome.h"
#include "hosts/shared/run_system.h"
#include "hosts/shared/words.h"
#include "platform/console.h"
#include "platform/host.h"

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

// A dump is written whole or not at all: none once the run is to stop.
void dump(const char* label, const char* pngName) {
    if (outcomeStopping()) return;
    FILE* out = replay.settings.out ? replay.settings.out : outcomeOut();
    dumpScreens(out, label);
    fflush(out);
    writePng(pngName);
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

u32 heldButtons(void) {
    if (replay.frame >= replay.script->frameCount) return 0;
    const Script& script = *replay.script;
    return scriptFramesButtons(script, script.frames[replay.run], replay.usedOfRun);
}

bool mainLoop(void) {
    return replay.frame < replay.closeFrom && !outcomeStopping();
}

void printDumpsOfFrame(void) {
    const std::vector<uint64_t>& dumps = replay.script->dumps;
    while (replay.nextDump < dumps.size() && dumps[replay.nextDump] == replay.frame) {
        char label[32], name[32];
        snprintf(label, sizeof label, "frame %llu", (unsigned long long)replay.frame);
        snprintf(name, sizeof name, "frame-%llu", (unsigned long long)replay.frame);
        dump(label, name);
        replay.nextDump++;
    }
}

void waitForVBlank(void) {
    printDumpsOfFrame();
    replay.frame++;
    if (replay.run < replay.script->frames.size() &&
        ++replay.usedOfRun == replay.script->frames[replay.run].count) {
        replay.run++;
        replay.usedOfRun = 0;
    }
}

// A stop signal or a failed write ends a long run at once.
bool runPoll(void) {
    return !outcomeStopping();
}

void exitSystem(void) {
    if (replay.settings.dumpExit) dump("exit", "exit");
}

const Host headlessHost = {heldButtons, mainLoop, waitForVBlank, runPoll, exitSystem};

} // namespace

int headlessRun(const Script& script, const HeadlessSettings& settings) {
    uint64_t closeFrom =
        script.closeFrom < script.frameCount ? script.closeFrom : script.frameCount;
    std::string reason;
    if (settings.pngFolder && !pngFolderReady(settings.pngFolder, reason)) {
        fprintf(stderr, "pocketbf: cannot write PNGs to %s: %s\n",
                quotedName(settings.pngFolder).c_str(), reason.c_str());
        return 2;
    }
    replay = Replay{&script, settings, 0, 0, 0, 0, closeFrom};
    outcomeCatchStopSignals();
    return outcomeFinish(runSystem(&headlessHost, settings.stepLimit));
}
