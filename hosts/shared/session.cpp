#include "hosts/shared/session.h"

#include "hosts/script/recorder.h"
#include "hosts/shared/run_system.h"
#include "platform/host.h"
#include "system/system.h"

namespace {

const SessionDevice* device = nullptr;

// What the current frame has taken once and keeps for the rest of it.
struct Frame {
    bool sampled; // the buttons were taken in this frame
    u32 buttons;  // and these they are
    bool asked;   // the main-loop answer was taken in this frame
    bool goOn;    // and this it is
    bool stopped; // a run of this frame was stopped by the user or by a close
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
    if (frame.stopped) recorderStop(systemView().runCommands);
    frame = Frame{};
    device->endFrame();
}

// A replay cannot know when the user stopped a run, so the recording says where it happened and,
// after the frame, after how many commands (`stop N`).
bool runPoll(void) {
    switch (device->checkRun()) {
    case RunCheck::GoOn: return true;
    case RunCheck::Stop:
        recorderNote("the user stopped a run with Escape");
        frame.stopped = true;
        return false;
    case RunCheck::Close:
        recorderNote("the program was closed during a run");
        frame.stopped = true;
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
    if (!settings.recordFile || recorderOpen(settings.recordFile, reason)) return true;
    message = std::string("cannot write '") + settings.recordFile + "': " + reason;
    return false;
}

int sessionRun(const SessionDevice& chosen, const SessionSettings& settings) {
    device = &chosen;
    frame = Frame{};
    return runSystem(&sessionHost, settings.stepLimit);
}
