#include "hosts/session/driver.h"

#include "hosts/base/code_file.h"
#include "hosts/session/history.h"
#include "hosts/session/input.h"
#include "hosts/session/paste.h"
#include "hosts/session/status_text.h"
#include "hosts/session/workbench.h"
#include "platform/run_control.h"
#include "system/system.h"

namespace {

const DriverHost* host = nullptr;
TimeControl timeControl;     // paused, stepped or slowed down
uint64_t runPolls = 0;       // polls of the run going on (0: no run)
int resumePercent = -1;      // the replay of a resumed session, while it goes; else -1
std::string codeToPaste;     // --code: pasted into the first editor that shows
int64_t nextFrame = 0;       // when the next frame begins; 0: a frame from now
int64_t lastPoll = 0;        // when a long run last took the events and showed the screens
int64_t lastFastPresent = 0; // when a fast-forwarded frame was last shown
const int64_t NOTICE_TIME = 5 * DRIVER_SECOND; // how long a notice shows at most
DriverKeys keysShown;                          // the keys the status line names
uint64_t noticesSeen = 0;                      // the notices set when the last one was seen
int64_t noticeSince = 0;                       // when the notice was set

// The rewind key: held (a host that sees it go up) the screens go back a frame each frame shown;
// pressed (a terminal, which sees only presses and their repeats) one each press. Let go (or no
// press for a moment) the session goes back to the frame shown.
struct Rewind {
    bool active;       // the screens shown are the history's
    bool held;         // the key is down
    uint64_t presses;  // presses not yet taken
    int64_t lastPress; // when the last came
    uint64_t frames;   // the frames the session keeps if it goes back now
};
Rewind rewindKey;

void rewindWhileHeld(void);
void stepBackFrames(void);
const int64_t REWIND_PRESS_GAP = DRIVER_SECOND / 2; // longer than a key's repeat, shorter than
                                                    // a wait that means "here"

bool closing(void) {
    return host->closeAsked();
}

// A notice shows for a few seconds from when it was set (or until the next key, which ends it).
bool noticeShows(void) {
    if (inputNoticesSet() != noticesSeen) {
        noticesSeen = inputNoticesSet();
        noticeSince = host->now();
    }
    return !inputNotice().empty() && host->now() - noticeSince < NOTICE_TIME;
}

// Until when a wait for an event may last: a notice that shows is taken off when its time is up.
int64_t waitEnd(void) {
    return noticeShows() ? noticeSince + NOTICE_TIME : DRIVER_NO_END;
}

// Nothing to do until an event comes: nothing held or queued, the host shown and willing.
bool idle(void) {
    return inputIdle() && !host->hidden() && !closing() && (!host->maySleep || host->maySleep());
}

// Frames begin a 60th of a second apart; a host that fell behind (a slow machine, a frame that
// slept) counts again from now.
void waitForFrame(void) {
    int64_t now = host->now();
    if (nextFrame == 0 || now - nextFrame > DRIVER_FRAME) nextFrame = now;
    nextFrame += DRIVER_FRAME;
    while (!closing() && host->now() < nextFrame)
        host->waitForEvents(nextFrame);
}

// While the host is hidden the program is suspended, between frames and during a run alike.
void waitWhileHidden(void) {
    while (host->hidden() && !closing())
        host->waitForEvents(DRIVER_NO_END);
}

// Sleeps until an event without waking each frame; the frame after it shows what the event
// changed (a key of time control, a legend, a resize). Returns the frames slept through, which
// the recording counts.
uint64_t sleepUntilEvent(void) {
    int64_t start = host->now();
    host->waitForEvents(waitEnd());
    nextFrame = 0;
    return (uint64_t)((host->now() - start) / DRIVER_FRAME);
}

// Paused between frames: nothing goes on until the pause key again, or a step lets a frame go.
void waitWhilePaused(void) {
    while (timeHoldsFrames(timeControl) && !closing() && !sessionRewinding()) {
        if (rewindKey.active) rewindWhileHeld();
        if (timeControl.back) stepBackFrames();
        if (sessionRewinding()) break;
        host->present();
        host->waitForEvents(waitEnd());
    }
    nextFrame = 0;
}

// While a paste types, frames go as fast as they can, and one in each 60th of a second shows.
// Such a frame waits for nothing, so it takes the events itself (the stop key ends a paste).
void fastForward(void) {
    host->takeEvents();
    int64_t now = host->now();
    if (now - lastFastPresent >= DRIVER_FRAME) {
        lastFastPresent = now;
        host->present();
    }
    nextFrame = 0;
}

// --code: the first editor that shows gets the file's commands, as a paste.
void pasteCodeIntoAnEditor(void) {
    if (codeToPaste.empty() || !pasteTargetNow().editorShows) return;
    inputPaste(codeToPaste.data(), codeToPaste.size());
    codeToPaste.clear();
}

// The rewind key is held or pressed: the history's screens go back one entry a frame shown while
// it is held, or one each press, then the session goes back to the end of the entry shown. The
// first step is at once.
void rewindWhileHeld(void) {
    size_t entry = historySize();
    rewindKey.frames = sessionFrames();
    while (!closing() && entry > 0) {
        bool step = rewindKey.held || rewindKey.presses > 0;
        if (rewindKey.presses) rewindKey.presses--;
        if (step && entry > 1) {
            entry--;
            rewindKey.frames = historyFramesThrough(entry - 1, sessionFrames());
        }
        sessionShowEntry((int)entry - 1);
        host->present();
        if (!rewindKey.held && !rewindKey.presses &&
            host->now() - rewindKey.lastPress >= REWIND_PRESS_GAP)
            break;
        waitForFrame();
    }
    sessionShowEntry(-1);
    uint64_t frames = rewindKey.frames;
    bool wentBack = entry > 0 && frames < sessionFrames();
    rewindKey = Rewind{};
    if (!closing() && wentBack) sessionRewind(frames);
}

// Paused in a run: back the commands asked for. The last state kept at or before the command gone
// back to is put back, and the commands from there are carried out again with no poll on the way;
// back past the run's start, the session goes back to the frame before the run. True when the run
// has to go on to get there (or is let go of).
bool stepBackInRun(void) {
    uint64_t now = aptRunCommands(), back = timeControl.back;
    timeControl.back = 0;
    if (back > now) {
        sessionRewind(sessionFrames());
        return true;
    }
    uint64_t target = now - back;
    uint64_t at = sessionRunBack(target);
    workbenchRunBack(at, target);
    if (at == target) return false;
    aptRequestRunPoll(target - at);
    return true;
}

// Paused between frames: back the frames asked for, to the session's start at most.
void stepBackFrames(void) {
    uint64_t frames = sessionFrames(), back = timeControl.back;
    timeControl.back = 0;
    sessionRewind(back < frames ? frames - back : 0);
}

// A run under control of time: held while paused (the stop key still stops it), let go a command
// at a time until its output shows, or slowed to so many commands a frame.
void controlRun(void) {
    for (;;) {
        if (rewindKey.active) return rewindWhileHeld();
        if (timeControl.back && stepBackInRun()) return;
        PollWait wait = timeAtPoll(timeControl);
        if (wait == PollWait::None) return;
        host->present();
        if (wait == PollWait::AFrame) return waitForFrame();
        host->waitForEvents(waitEnd());
        if (inputStopPending() || closing() || sessionRewinding()) return;
    }
}

} // namespace

void driverStart(const DriverHost& chosen, const SessionSettings& settings) {
    host = &chosen;
    timeControl = TimeControl();
    rewindKey = Rewind{};
    runPolls = 0;
    resumePercent = -1;
    codeToPaste = settings.code;
    inputReset();
    workbenchReset();
    noticesSeen = inputNoticesSet();
    nextFrame = lastFastPresent = 0;
    lastPoll = host->now();
}

int driverRun(const DriverHost& chosen, const SessionSettings& settings) {
    driverStart(chosen, settings);
    return sessionRun(driverDevice, settings);
}

// The events come in while the frames wait (or, fast-forwarded, at their end): a frame sees what
// came before it began, so a key that changes the screen is through before what follows it is
// taken in, and a paste right after it goes where it leads.
u32 driverSampleButtons(void) {
    inputTakeStop(); // the stop key stops runs only; pressed between runs it does nothing
    return inputFrameButtons();
}

bool driverMayGoOn(void) {
    waitWhileHidden();
    return !closing();
}

uint64_t driverEndFrame(void) {
    resumePercent = -1; // a replay shows no frame: this one is live
    if (rewindKey.active) rewindWhileHeld();
    if (sessionRewinding()) return 0;
    inputTakeHeldPaste();
    pasteCodeIntoAnEditor();
    workbenchFollowCode();
    if (runPolls > 0) timeRunEnds(timeControl); // a pause belongs to the run that has ended
    runPolls = 0;
    bool paused = timeControl.paused;
    if (paused) waitWhilePaused();
    timeFrameGoes(timeControl);
    if (paused) return 0;
    if (inputPasting()) {
        fastForward();
        return 0;
    }
    bool changed = host->present();
    if (!changed && idle()) return sleepUntilEvent();
    waitForFrame();
    return 0;
}

// Most polls come back at once; 60 times a second, or at each poll while time is controlled, the
// run takes the events, answers time control and shows its screens.
RunCheck driverCheckRun(void) {
    if (runPolls++ == 0) timeRunPolls(timeControl);
    if (workbenchAtPoll(timeControl, aptRunPollReason(), systemView()))
        return closing() ? RunCheck::Close : RunCheck::GoOn;
    bool due = host->now() - lastPoll >= DRIVER_FRAME;
    if (!due && !timeControlled(timeControl)) return closing() ? RunCheck::Close : RunCheck::GoOn;
    if (due) host->takeEvents();
    if (rewindKey.active) rewindWhileHeld();
    if (!inputStopPending() && !closing() && !sessionRewinding()) controlRun();
    if (sessionRewinding()) return RunCheck::Close;
    if (due || timeHoldsFrames(timeControl)) {
        waitWhileHidden();
        host->present();
        lastPoll = host->now();
    }
    if (inputTakeStop()) return RunCheck::Stop;
    return closing() ? RunCheck::Close : RunCheck::GoOn;
}

void driverEnd(void) {
    host->present();
}

// While a resumed session is replayed: its progress on the status line, the events taken in.
RunCheck driverResumeProgress(int percent) {
    resumePercent = percent;
    host->takeEvents();
    host->present();
    if (closing()) return RunCheck::Close;
    return inputTakeStop() ? RunCheck::Stop : RunCheck::GoOn;
}

const SessionDevice driverDevice = {driverSampleButtons, driverMayGoOn, driverEndFrame,
                                    driverCheckRun,      driverEnd,     driverResumeProgress};

bool driverCommand(HostCommand command) {
    switch (command) {
    case HostCommand::Stop: inputStop(runPolls > 0); return true;
    case HostCommand::Pause: driverTimeKey(TimeKey::Pause); return true;
    case HostCommand::Step: driverTimeKey(TimeKey::Step); return true;
    case HostCommand::UntilOutput: driverTimeKey(TimeKey::UntilOutput); return true;
    case HostCommand::Slower: driverTimeKey(TimeKey::Slower); return true;
    case HostCommand::StepBack: driverTimeKey(TimeKey::StepBack); return true;
    case HostCommand::Rewind:
        rewindKey.active = true;
        rewindKey.presses++;
        rewindKey.lastPress = host->now();
        return true;
    default: return workbenchCommand(command, timeControl, runPolls > 0);
    }
}

void driverTimeKey(TimeKey key) {
    if (key == TimeKey::UntilOutput && runPolls == 0)
        inputSetNotice(keysShown.untilOutput + " waits for a run's output");
    timeKey(timeControl, key, runPolls > 0);
}

void driverRewindHeld(bool held) {
    rewindKey.held = held;
    if (held) rewindKey.active = true;
    if (!held) rewindKey.lastPress = host->now() - REWIND_PRESS_GAP; // let go: at once
}

const TimeControl& driverTime(void) {
    return timeControl;
}

bool driverRunGoingOn(void) {
    return runPolls > 0;
}

std::string driverKeepCode(void) {
    SystemView view = systemView();
    std::string name, reason;
    if (keepCodeFile(view.code, (size_t)view.codeLength, name, reason)) {
        inputSetNotice("the code is kept in " + name);
        return name;
    }
    inputSetNotice("cannot keep the code: " + reason);
    return "";
}

DriverKeys driverDefaultKeys(KeyHost which) {
    auto first = [which](HostCommand command) {
        std::string key = keyList(defaultKeysText(*keyRowOf(command), which).c_str()).front();
        return key == "Escape" ? std::string("Esc") : key;
    };
    DriverKeys keys;
    keys.stop = first(HostCommand::Stop);
    keys.keys = first(HostCommand::Keys);
    keys.goOn = first(HostCommand::Pause);
    keys.step = first(HostCommand::Step);
    keys.untilOutput = first(HostCommand::UntilOutput);
    return keys;
}

std::vector<std::string> driverStatusRows(int width, int rows, const DriverKeys& keys) {
    keysShown = keys;
    StatusInput status{systemView()};
    status.running = runPolls > 0;
    status.paused = timeControl.paused;
    status.runCommands = aptRunCommands();
    status.stoppedByUser = sessionStoppedByUser();
    status.pasteLeft = inputPasting();
    status.resumePercent = resumePercent;
    status.rewinding = sessionGoingBack();
    status.stopKey = keys.stop.c_str();
    status.keysKey = keys.keys.empty() ? nullptr : keys.keys.c_str();
    status.time = timeWords(timeControl, keys.goOn, keys.step);
    if (status.running && status.paused) status.pausedWhy = workbenchPauseWords(workbenchNow());
    if (rewindKey.active) status.time = "rewinding to frame " + statusCount(rewindKey.frames);
    if (noticeShows()) status.notice = inputNotice();
    status.sessionNotice = sessionNotice();
    return statusRows(status, width, rows);
}

std::string driverStatusLine(int width, const DriverKeys& keys) {
    return driverStatusRows(width, 1, keys).front();
}
