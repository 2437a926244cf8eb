// What every interactive host (the window, the terminal) does around the system's frames: the
// buttons taken once per frame and held for the rest of it, the main-loop answer taken once per
// frame, every frame written to the recording (--record), and a stop or a close during a run
// noted there. So a recording replays exactly. A session may resume a recording: its text is
// copied into the new recordings first, its frames are replayed at full speed and without
// drawing, then the host carries on from there. A host
// gives only what is its own: its events, its drawing and its pacing.
#pragma once

#include <optional>
#include <string>

#include "hosts/base/layout.h"
#include "hosts/script/script.h"
#include "platform/console.h"
#include "platform/handheld.h"

// What the user chose for an interactive session.
struct SessionSettings {
    u64 stepLimit = 0;                // commands one run may carry out; 0: no limit
    const char* recordFile = nullptr; // --record FILE
    std::optional<Layout> layout;     // none: the host's own choice
    int scale = 0;                    // the window's pixels per screen pixel; 0: its default
    const Script* resume = nullptr;   // replayed first, without drawing, up to where it ended
    std::string resumeText;           // its text: the lines before its `close` begin the new
                                      // recordings, before anything else happens
    std::string resumePath;           // its file, which the sessions kept never lose
    bool keepSession = false;         // also record into a file of its own (for --resume)
    std::string code;                 // --code FILE: pasted into the first editor that opens
};

// What a host finds when a long run polls it.
enum class RunCheck {
    GoOn,
    Stop,  // the user stopped the run (Escape)
    Close, // the program is asked to close
};

struct SessionDevice {
    // Takes in what happened and gives the buttons held during the frame that begins.
    u32 (*sampleButtons)(void);
    // Takes in what happened; blocks while the program is suspended; false once it is to close.
    bool (*mayGoOn)(void);
    // Shows the screens and waits for the next frame. Returns the frames it slept through instead
    // of waking each frame (nothing held, nothing changed): the recording counts them, so that a
    // replay keeps the frames' numbers.
    uint64_t (*endFrame)(void);
    // During a long run: keeps the screens alive and says how the run is to go on.
    RunCheck (*checkRun)(void);
    // The system has ended.
    void (*end)(void);
    // While a resumed session is replayed, a few times a second (may be null): takes in what
    // happened, shows how far the replay is (0 to 99 percent of its frames and of the commands of
    // its stopped runs) and says how a run being replayed is to go on: the user may stop only a
    // run the recording never saw end, and a close ends the replay.
    RunCheck (*resumeProgress)(int percent) = nullptr;
};

// Opens the recording that settings ask for. False, with the one line to print, when it cannot be
// written.
bool sessionPrepare(const SessionSettings& settings, std::string& message);

// Runs the system on device and returns its exit status; the recording ends with it.
int sessionRun(const SessionDevice& device, const SessionSettings& settings);

// The screen a host shows: the console's, or a blank one while a resumed session is replayed
// (nothing of it is shown until the replay reaches its end).
const Screen& sessionScreen(gfxScreen_t which);

// Whether the last run was stopped by the user (the stop key, live or in the recording replayed),
// not by a close.
bool sessionStoppedByUser(void);

// What the user should know while the session goes on ("recording stopped: No space left on
// device" once a write of the recording failed); empty when nothing.
std::string sessionNotice(void);

// Time travel. The frames of the session so far (the replay of a resumed one counted).
uint64_t sessionFrames(void);
// Goes back to the end of the first `frames` frames: the system is let go of (the run going on
// with it), the recording and the session's file are cut back to those frames, and the system
// starts again on their replay, after which the host takes over; what follows replaces what
// followed before. Until the replay ends the screens show what that frame showed.
void sessionRewind(uint64_t frames);
// A rewind was asked and the system is being let go of: the host answers nothing until it
// starts again.
bool sessionRewinding(void);
// The frames a rewind keeps are being replayed.
bool sessionGoingBack(void);
// While the rewind key is held: the screens of the history's entry shown instead (-1: the
// system's own).
void sessionShowEntry(int entry);
// At a poll of a run: puts the run back to the last state kept at or before `commands` commands
// and returns that count; the run goes on from there.
uint64_t sessionRunBack(uint64_t commands);

// Once the host has given back the terminal: reports a recording that failed on standard error
// and returns the process's status (1 for the failed write, else status).
int sessionEnd(int status);
