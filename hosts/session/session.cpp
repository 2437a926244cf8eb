#include "hosts/session/session.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <chrono>

#include "hosts/base/run_system.h"
#include "hosts/base/words.h"
#include "hosts/script/player.h"
#include "hosts/script/recorder.h"
#include "hosts/session/history.h"
#include "hosts/session/run_snapshots.h"
#include "hosts/session/session_files.h"
#include "platform/host.h"
#include "platform/run_control.h"
#include "system/system.h"

uint64_t stopCommands(const Script& script, uint64_t end);

namespace {

const SessionDevice* device = nullptr;
const SessionSettings* session = nullptr; // the settings of the session that runs

// A recording being replayed before the host takes over. Its text is in the new recordings
// already, so the replay records nothing; the frame after it is the recordings' next.
struct Resume {
    bool active = false;
    ScriptPlayer player;
    uint64_t end = 0; // the frame where the recorded session ended (its close), or its frame count
    uint64_t stop = NO_STOP;   // the current frame's recorded stop (0: before the run's first
                               // command); NO_STOP: none, or the session's step limit ends it first
    uint64_t commandsDone = 0; // commands of the recorded stops of the frames replayed
    uint64_t commandsAll = 0;  // and of all of them (up to the session's step limit)
    bool closeAsked = false;   // the user closed the program during the replay
    std::chrono::steady_clock::time_point shown; // when its progress was last shown
};

Resume resume;
std::string recordFile;     // the recording's file, for the notice of its failure
std::string sessionNotice_; // why the session's own file could not be made
std::string sessionPath;    // the session's own file; empty: none
bool buttonsHeld = false;   // a button was held in a frame of the session (or it resumed one)
bool stoppedByUser = false; // the last run was stopped with the stop key
bool closing = false;       // the system was told to close: a run now is the run at close

// A rewind: the system is let go of (it ends as at a close, with nothing recorded), the recording
// is cut back to the frames kept, and the system starts again on their replay.
struct Restart {
    bool asked;
    uint64_t frames;   // the frames kept
    Script script;     // their replay
    bool showScreens;  // until the replay ends, the screens it goes back to show
    Screen screens[2]; // and these they are
};

Restart restart;
bool runJumps = false; // the run being replayed goes to its last poll's state at its first poll
int shownEntry = -1;   // the history's entry that shows while the rewind key is held; -1: none

// What the current frame has taken once and keeps for the rest of it.
struct Frame {
    bool sampled; // the buttons were taken in this frame
    u32 buttons;  // and these they are
    bool asked;   // the main-loop answer was taken in this frame
    bool goOn;    // and this it is
    bool stopped; // a run of this frame was stopped by the user or by a close
    bool polled;  // a run of this frame has polled
};

Frame frame;

// The host slept through `frames` frames with no button held while nothing changed.
void recordIdleFrames(uint64_t frames) {
    for (uint64_t i = 0; i < frames; i++)
        recorderEndFrame(0);
}

// The commands a recorded stop stops its run at, where the session's step limit does not end it
// first; NO_STOP where it does.
uint64_t replayedStop(uint64_t stop) {
    return session->stepLimit == 0 || stop < session->stepLimit ? stop : NO_STOP;
}

// A run with a recorded stop polls at least this often, so that the replay can show its progress
// and a close can end it.
const uint64_t REPLAY_POLL_COMMANDS = 1 << 24;

// Asks the run of a replayed frame with a recorded stop for its next poll: within
// REPLAY_POLL_COMMANDS, and exactly at the stop, where it is stopped as the user's stop key did,
// so that it ends as it ended then.
void requestReplayPoll(uint64_t commandsDone) {
    uint64_t left = resume.stop - commandsDone;
    if (left == 0) return aptRequestRunPollAtStart(); // stopped before its first command
    aptRequestRunPoll(left < REPLAY_POLL_COMMANDS ? left : REPLAY_POLL_COMMANDS);
}

void startResumedFrame(void) {
    resume.stop = replayedStop(playerStop(resume.player));
    if (resume.stop != NO_STOP) requestReplayPoll(0);
}

u32 heldButtons(void) {
    if (restart.asked) return 0;
    if (!frame.sampled) {
        if (resume.active) {
            startResumedFrame();
            frame.buttons = playerButtons(resume.player);
        } else {
            frame.buttons = device->sampleButtons();
            if (frame.buttons) buttonsHeld = true;
        }
        frame.sampled = true;
    }
    return frame.buttons;
}

bool mainLoop(void) {
    if (restart.asked) return false;
    if (!frame.asked) {
        frame.goOn = resume.active ? !resume.closeAsked : device->mayGoOn();
        frame.asked = true;
        if (!frame.goOn) closing = true;
    }
    return frame.goOn;
}

// How far the replay is: its frames and the commands of its stopped runs, out of 99 percent.
int resumePercent(uint64_t runCommands) {
    long double done = (long double)resume.player.frame + resume.commandsDone + runCommands;
    long double all = (long double)resume.end + resume.commandsAll;
    int percent = all > 0 ? (int)(done * 100 / all) : 0;
    return percent < 99 ? percent : 99;
}

// A few times a second: the host shows the progress and takes in what happened.
RunCheck checkResume(uint64_t runCommands) {
    auto now = std::chrono::steady_clock::now();
    if (!device->resumeProgress || now - resume.shown < std::chrono::milliseconds(100))
        return RunCheck::GoOn;
    resume.shown = now;
    RunCheck check = device->resumeProgress(resumePercent(runCommands));
    if (check == RunCheck::Close) resume.closeAsked = true;
    return check;
}

// A replayed frame has ended; once the last one is replayed, the host shows the screens and
// takes over. A run that the recording never saw end (it was killed during the run) and that
// the user stopped gets its `stop` in the new recording.
void endResumedFrame(bool stopped) {
    if (stopped && resume.stop == NO_STOP && resume.player.frame + 1 == resume.end)
        recorderStop(systemView().runCommands);
    if (resume.stop != NO_STOP) {
        aptTakeRunPollRequest(); // the frame had no run to take it
        resume.commandsDone += resume.stop;
        resume.stop = NO_STOP;
    }
    historyFrameEnded(resume.player.frame);
    playerEndFrame(resume.player);
    if (resume.player.frame < resume.end) {
        checkResume(0);
        return;
    }
    resume.active = false;
    aptHoldPauses(false);
    restart.showScreens = false;
    recordIdleFrames(device->endFrame());
}

void waitForVBlank(void) {
    bool stopped = frame.stopped;
    if (restart.asked) {
        frame = Frame{};
        return;
    }
    if (resume.active) {
        frame = Frame{};
        return endResumedFrame(stopped);
    }
    if (!closing) {
        if (frame.polled) runSnapshotsKeepLast(recorderFrames());
        recorderEndFrame(frame.sampled ? frame.buttons : 0);
        historyFrameEnded(recorderFrames() - 1);
    }
    frame = Frame{};
    if (stopped) recorderStop(systemView().runCommands);
    recordIdleFrames(device->endFrame());
}

// A run being replayed: it stops at its recorded stop; else it goes on at full speed, the host
// asked only a few times a second.
bool replayPoll(void) {
    if (runJumps) {
        runJumps = false;
        aptRewindRun(runSnapshotsRestoreLast(resume.player.frame));
    }
    if (resume.stop != NO_STOP && aptRunCommands() >= resume.stop) {
        // A run in the frame before the recording's close was stopped by the close.
        stoppedByUser = resume.player.frame + 1 != resume.player.script->closeFrom;
        return false;
    }
    if (resume.stop != NO_STOP) requestReplayPoll(aptRunCommands());
    RunCheck check = checkResume(aptRunCommands());
    bool lastFrame = resume.player.frame + 1 == resume.end;
    if (check == RunCheck::Close ||
        (check == RunCheck::Stop && lastFrame && resume.stop == NO_STOP)) {
        stoppedByUser = check == RunCheck::Stop;
        frame.stopped = true;
        return false;
    }
    return true;
}

// A replay cannot know when the user stopped a run, so the recording says where it happened and,
// after the frame, after how many commands (`stop N`).
bool runPoll(void) {
    if (restart.asked) return false;
    if (!frame.polled) stoppedByUser = false;
    if (resume.active) {
        frame.polled = true;
        return replayPoll();
    }
    // A run may never end: its frame goes into the recording before it goes on. The run at close
    // has no frame of its own: it belongs to the last one, and its replay takes that frame's stop.
    if (!frame.polled && !closing) recorderWriteFrame(frame.buttons);
    frame.polled = true;
    runSnapshotsAtPoll(aptRunCommands());
    RunCheck check = device->checkRun();
    if (restart.asked) return false; // a rewind lets go of the run: nothing of it is recorded
    // The run at close is stopped at its first poll, whatever the host says: a replay of it can
    // only end at a stop.
    if (closing) check = RunCheck::Close;
    switch (check) {
    case RunCheck::GoOn: return true;
    case RunCheck::Stop:
        recorderNote("the user stopped a run with Escape");
        frame.stopped = stoppedByUser = true;
        return false;
    case RunCheck::Close:
        recorderNote("the program was closed during a run");
        frame.stopped = true;
        return false;
    }
    return true;
}

// A run at close that was stopped gets its `stop` after the last frame, before the close.
void exitSystem(void) {
    if (restart.asked) return; // it starts again
    if (frame.stopped && !resume.active) recorderStop(systemView().runCommands);
    recorderClose();
    recorderKeepText(false);
    device->end();
}

// Every run keeps the state it starts from, for its step back. A run while the system is let go
// of is the run at close: it stops after one command. The runs of a replay see no breakpoint and
// no watch: they end where the recording says, and a pause would only slow them.
void runStarts(void) {
    aptHoldPauses(resume.active || restart.asked); // a replay's runs never pause
    if (restart.asked) return aptRequestRunPoll(1);
    runSnapshotsStart();
    runJumps = resume.active && runSnapshotsHaveLast(resume.player.frame);
    if (runJumps) aptRequestRunPoll(1);
}

const Host sessionHost = {heldButtons, mainLoop, waitForVBlank, runPoll, exitSystem, runStarts};

// The frames kept, replayed from a fresh system as a resumed session is.
void startResume(const Script& script) {
    resume = Resume{};
    resume.end = scriptEndFrame(script);
    resume.active = resume.end > 0;
    resume.commandsAll = stopCommands(script, resume.end);
    playerStart(resume.player, script);
}

// After a rewind let go of the system: the recording cut back, and the replay of what it keeps.
// False when that text cannot be read back (it always can: it is the recording's own).
bool startAgain(void) {
    restart.asked = false;
    std::string error;
    const std::string& text = recorderCutTo(restart.frames);
    runSnapshotsCutTo(recorderFrames());
    restart.script = Script{};
    if (!scriptParse(text.data(), text.size(), restart.script, error)) return false;
    historyReset();
    systemLoadCode("", 0); // the Program state as the program starts
    frame = Frame{};
    stoppedByUser = false;
    closing = false;
    startResume(restart.script);
    restart.showScreens = resume.active;
    return true;
}

} // namespace

// The session's own file, among the sessions kept; a failure is only a notice.
void keepSession(const SessionSettings& settings) {
    std::string path, reason;
    int fd = sessionFileCreate(settings.resumePath, path, reason);
    if (fd < 0) {
        sessionNotice_ = "the session is not kept: " + reason;
        return;
    }
    recorderOpenSession(fd);
    sessionPath = path;
}

bool sessionPrepare(const SessionSettings& settings, std::string& message) {
    std::string reason;
    recordFile = settings.recordFile ? settings.recordFile : "";
    sessionNotice_.clear();
    sessionPath.clear();
    buttonsHeld = settings.resume != nullptr;
    if (settings.recordFile && !recorderOpen(settings.recordFile, reason)) {
        message = "cannot write " + quotedName(settings.recordFile) + ": " + reason;
        return false;
    }
    if (settings.keepSession) keepSession(settings);
    recorderKeepText(true); // for a rewind, which cuts it back
    // The resumed session's lines go first, before anything else can happen: whenever this
    // session ends, its recording resumes to where the old one ended at least.
    if (settings.resume) {
        const std::string& text = settings.resumeText;
        recorderContinue(text.substr(0, std::min(text.size(), settings.resume->closeAt)),
                         scriptEndFrame(*settings.resume));
    }
    return true;
}

const Screen& sessionScreen(gfxScreen_t which) {
    if (shownEntry >= 0 && (size_t)shownEntry < historySize())
        return historyScreen((size_t)shownEntry, which);
    if (restart.showScreens) return restart.screens[which];
    if (!resume.active) return consoleScreen(which);
    static Screen blank[2];
    blank[which].columns = consoleScreenColumns(which);
    memset(blank[which].cells, CELL_BLANK, sizeof blank[which].cells);
    return blank[which];
}

bool sessionStoppedByUser(void) {
    return stoppedByUser;
}

std::string sessionNotice(void) {
    if (!recorderFailure().empty()) return "recording stopped: " + recorderFailure();
    if (!recorderFailure(RECORD_SESSION).empty())
        return "the session is not kept: " + recorderFailure(RECORD_SESSION);
    return sessionNotice_;
}

int sessionEnd(int status) {
    // A session in which no button was ever held has nothing to resume: it would only stand
    // in front of the sessions that have.
    if (!buttonsHeld && !sessionPath.empty()) sessionFileRemove(sessionPath);
    sessionPath.clear();
    if (recorderFailure().empty()) return status;
    fprintf(stderr, "pocketbf: cannot write %s: %s\n", quotedName(recordFile).c_str(),
            recorderFailure().c_str());
    return 1;
}

// The commands of the recorded stops that the replay carries out, for its progress.
uint64_t stopCommands(const Script& script, uint64_t end) {
    uint64_t all = 0;
    for (const ScriptStop& stop : script.stops) {
        uint64_t commands = stop.frame < end ? replayedStop(stop.commands) : NO_STOP;
        if (commands == NO_STOP) continue;
        all = commands > UINT64_MAX - all ? UINT64_MAX : all + commands;
    }
    return all;
}

int sessionRun(const SessionDevice& chosen, const SessionSettings& chosenSettings) {
    device = &chosen;
    session = &chosenSettings;
    frame = Frame{};
    resume = Resume{};
    restart.asked = restart.showScreens = false;
    shownEntry = -1;
    stoppedByUser = false;
    closing = false;
    historyReset();
    runSnapshotsCutTo(0);
    runJumps = false;
    if (const Script* script = chosenSettings.resume) startResume(*script);
    for (;;) {
        int status = runSystem(&sessionHost, chosenSettings.stepLimit);
        if (!restart.asked || !startAgain()) return status;
    }
}

uint64_t sessionFrames(void) {
    return recorderFrames();
}

void sessionRewind(uint64_t frames) {
    if (restart.asked) return;
    restart.asked = true;
    restart.frames = frames < recorderFrames() ? frames : recorderFrames();
    shownEntry = -1;
    // The screens of the last frame kept: the history's entry that holds it (its oldest where the
    // frames kept begin before it), or those shown now where the history holds nothing.
    size_t entry = historySize();
    while (entry > 1 && historyFirstFrame(entry - 1) >= restart.frames)
        entry--;
    for (gfxScreen_t which : {GFX_TOP, GFX_BOTTOM})
        restart.screens[which] = entry ? historyScreen(entry - 1, which) : sessionScreen(which);
}

bool sessionRewinding(void) {
    return restart.asked;
}

bool sessionGoingBack(void) {
    return restart.showScreens;
}

void sessionShowEntry(int entry) {
    shownEntry = entry;
}

uint64_t sessionRunBack(uint64_t commands) {
    uint64_t at = runSnapshotsRestore(commands);
    aptRewindRun(at);
    return at;
}
