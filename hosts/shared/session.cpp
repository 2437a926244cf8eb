#include "hosts/shared/session.h"

#include <chrono>

#include "hosts/script/player.h"
#include "hosts/script/recorder.h"
#include "hosts/shared/run_system.h"
#include "platform/apt.h"
#include "platform/host.h"
#include "system/system.h"

namespace {

const SessionDevice* device = nullptr;
const SessionSettings* session = nullptr; // the settings of the session that runs

// A recording being replayed before the host takes over.
struct Resume {
    bool active;
    ScriptPlayer player;
    uint64_t end; // the frame where the recorded session ended (its close), or its frame count
    std::chrono::steady_clock::time_point shown; // when its progress was last shown
};

Resume resume;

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
        if (resume.active) {
            aptSetRunStepLimit(playerStepLimit(resume.player, session->stepLimit));
            frame.buttons = playerButtons(resume.player);
        } else {
            frame.buttons = device->sampleButtons();
        }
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

void showResumeProgress(void) {
    auto now = std::chrono::steady_clock::now();
    if (!device->resumeProgress || now - resume.shown < std::chrono::milliseconds(100)) return;
    resume.shown = now;
    device->resumeProgress(resume.player.frame, resume.end);
}

// A replayed frame has ended: its `stop` goes into the new recording as it stood (or the commands
// of a run the user stopped); once the last frame is replayed, the host shows the screens and
// takes over.
void endResumedFrame(bool stoppedByUser) {
    uint64_t stop = stoppedByUser ? systemView().runCommands : playerStop(resume.player);
    if (stop) recorderStop(stop);
    playerEndFrame(resume.player);
    if (resume.player.frame < resume.end) return showResumeProgress();
    resume.active = false;
    aptSetRunStepLimit(session->stepLimit);
    device->endFrame();
}

void waitForVBlank(void) {
    recorderEndFrame(frame.sampled ? frame.buttons : 0);
    bool stopped = frame.stopped;
    frame = Frame{};
    if (resume.active) return endResumedFrame(stopped);
    if (stopped) recorderStop(systemView().runCommands);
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

int sessionRun(const SessionDevice& chosen, const SessionSettings& chosenSettings) {
    device = &chosen;
    session = &chosenSettings;
    frame = Frame{};
    resume = Resume{};
    if (const Script* script = chosenSettings.resume) {
        resume.end =
            script->closeFrom < script->frameCount ? script->closeFrom : script->frameCount;
        resume.active = resume.end > 0;
        playerStart(resume.player, *script);
    }
    return runSystem(&sessionHost, chosenSettings.stepLimit);
}

void sessionIdleFrames(uint64_t frames) {
    for (uint64_t i = 0; i < frames; i++)
        recorderEndFrame(0);
}
