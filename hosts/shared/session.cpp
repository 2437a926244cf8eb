#include "hosts/shared/session.h"

#include <stdio.h>

#include "hosts/script/recorder.h"
#include "hosts/shared/run_system.h"
#include "hosts/shared/words.h"
#include "platform/host.h"

namespace {

const SessionDevice* device = nullptr;
std::string recordFile; // the recording's file, for the notice of its failure

// What the current frame has taken once and keeps for the rest of it.
struct Frame {
    bool sampled; // the buttons were taken in this frame
    u32 buttons;  // and these they are
    bool asked;   // the main-loop answer was taken in this frame
    bool goOn;    // and this it is
};

Frame frame;

u32 heldButtons(void) {
    if (!frame.sampled) {
        frame.buttons = device->sampleButtons();
        frame.sampled = true;
    }
    return frame.buttons;
}

bool mainLoop(void) {
    if (!frame.asked) {
        frame.goOn = device->mayGoOn();
        frame.asked = true;
        if (!frame.goOn) recorderClose();
    }
    return frame.goOn;
}

void waitForVBlank(void) {
    recorderEndFrame(frame.sampled ? frame.buttons : 0);
    frame = Frame{};
    device->endFrame();
}

// A replay cannot know when the user stopped a run, so the recording says where it happened.
bool runPoll(void) {
    switch (device->checkRun()) {
    case RunCheck::GoOn: return true;
    case RunCheck::Stop:
        recorderNote("the user stopped a run with Escape; a replay runs on (end it with "
                     "--step-limit)");
        return false;
    case RunCheck::Close:
        recorderNote("the program was closed during a run; a replay runs on (end it with "
                     "--step-limit)");
        return false;
    }
    return true;
}

void exitSystem(void) {
    device->end();
    recorderClose();
}

const Host sessionHost = {heldButtons, mainLoop, waitForVBlank, runPoll, exitSystem};

} // namespace

bool sessionPrepare(const SessionSettings& settings, std::string& message) {
    std::string reason;
    recordFile = settings.recordFile ? settings.recordFile : "";
    if (!settings.recordFile || recorderOpen(settings.recordFile, reason)) return true;
    message = "cannot write " + quotedName(settings.recordFile) + ": " + reason;
    return false;
}

std::string sessionNotice(void) {
    if (recorderFailure().empty()) return "";
    return "recording stopped: " + recorderFailure();
}

int sessionEnd(int status) {
    if (recorderFailure().empty()) return status;
    fprintf(stderr, "pocketbf: cannot write %s: %s\n", quotedName(recordFile).c_str(),
            recorderFailure().c_str());
    return 1;
}

int sessionRun(const SessionDevice& chosen, const SessionSettings& settings) {
    device = &chosen;
    frame = Frame{};
    return runSystem(&sessionHost, settings.stepLimit);
}
