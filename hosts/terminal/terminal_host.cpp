// The terminal host: both screens drawn in a text terminal, the keyboard as the buttons, frames
// paced at 60 a second by waiting for input, and the program's close and suspension on the
// terminal's signals and keys. The session takes the buttons and the main-loop answer once per
// frame.
#include "hosts/terminal/terminal_host.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include "hosts/shared/code_file.h"
#include "hosts/shared/input_queue.h"
#include "hosts/shared/key_table.h"
#include "hosts/shared/paste.h"
#include "hosts/shared/screen_text.h"
#include "hosts/shared/status_text.h"
#include "hosts/shared/time_control.h"
#include "hosts/shared/user_files.h"
#include "hosts/terminal/terminal_diff.h"
#include "hosts/terminal/terminal_keys.h"
#include "hosts/terminal/terminal_layout.h"
#include "hosts/terminal/terminal_picture.h"
#include "hosts/terminal/terminal_tty.h"
#include "platform/apt.h"
#include "platform/console.h"

namespace {

const long long FRAME_NS = 1000000000LL / 60;
const long long RUN_POLL_NS = 1000000000LL / 30; // redraws and key reads during a long run
const long long LONE_ESCAPE_NS = 30000000;       // ESC with nothing after it for this long
const long long QUERY_ANSWER_NS = 500000000;     // the longest wait for the start-up answers
const char KITTY_QUERY[] = "\x1b[?u";            // the kitty keyboard protocol's flags
const char QUERIES[] = "\x1b[?u"                 // kitty keyboard protocol flags
                       "\x1b[?2026$p"            // synchronized output
                       "\x1b[c"; // device attributes: every terminal answers, and last
const char SYNC_BEGIN[] = "\x1b[?2026h";
const char SYNC_END[] = "\x1b[?2026l";
const char CLEAR[] = "\x1b[0m\x1b[2J";
const int SYNC_OUTPUT_MODE = 2026, ALTERNATE_SCROLL_MODE = 1007;

struct Terminal {
    std::optional<Layout> preferred;
    Placement placement;
    bool showBottom;    // the screen a one-screen layout shows
    Drawing drawing;    // the screens' colours (not with NO_COLOR), ASCII only (not UTF-8)
    Picture next;       // what the terminal should show
    Picture shown;      // what it shows
    std::string output; // one frame's bytes
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    std::string input;    // bytes not decoded yet (a cut-off escape sequence)
    long long inputSince; // when the last of them came
    InputQueue keys;
    bool releasesReported; // the terminal reports key releases (kitty keyboard protocol)
    bool kittyAnswered;    // the terminal answered the kitty query before the push
    bool kittyOn;
    bool syncOutput;
    bool deviceReady;
    bool escape;         // Escape went down since the frame began
    bool suspendPending; // Ctrl+Z
    long long nextFrame;
    long long lastRunPoll;
    long long lastFastPresent; // when a fast-forwarded frame was last shown
    uint64_t runPolls;         // polls of the run going on (0: no run)
    PasteDropped pasteDropped; // pasted commands that did not fit in the code buffer
    std::string notice;        // a word about the last paste, until the next key
    bool legend;               // the key legend shows (any key closes it)
    bool inspector;            // the inspector shows
    TimeControl time;          // paused, stepped or slowed down (F5 to F8)
    std::string code;          // --code: pasted into the first editor that opens
    int resumePercent = -1;    // the replay of a resumed session, while it goes; else -1
};

Terminal term;

long long now(void) {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// The screens' cells and the row where the current console writes.
ScreenView screenView(void) {
    ScreenView view{{&sessionScreen(GFX_TOP), &sessionScreen(GFX_BOTTOM)}};
    if (const PrintConsole* console = consoleCurrent())
        view.cursorRows[console->screen] = console->windowY + console->cursorY;
    return view;
}

bool tooSmall(void) {
    return !term.placement.arrangement;
}

// The terminal's size may have changed: choose the layout again.
void relayout(void) {
    int columns, rows;
    ttySize(columns, rows);
    std::optional<Arrangement> arrangement = chooseLayout(columns, rows, term.preferred);
    term.placement = placeScreens(arrangement, columns, rows, term.showBottom);
    pictureResize(term.next, columns, rows, ' ');
    // Keys that came before the terminal got too small act no more: nothing happens unseen.
    if (tooSmall()) inputQueueReset(term.keys);
}

// The status line's words: the run, the code used, a paste.
std::u32string statusWords(int width) {
    StatusInput status{systemView()};
    status.running = term.runPolls > 0;
    status.paused = term.time.paused;
    status.runCommands = aptRunCommands();
    status.stoppedByUser = sessionStoppedByUser();
    status.pasteLeft = inputQueuePasting(term.keys);
    status.resumePercent = term.resumePercent;
    status.keysKey = nullptr; // the keys follow on the line itself
    return utf8Widen(statusLine(statusText(status, width), timeWords(term.time, "F5", "F6"),
                                term.notice, sessionNotice()));
}

Panels panels(const SystemView& view) {
    Panels shown;
    if (term.inspector) shown.inspect = &view;
    if (term.legend)
        for (const std::string& row : terminalLegendRows())
            shown.legend.push_back(utf8Widen(row));
    return shown;
}

// Writes what changed since the last present, in one write; false when nothing changed.
bool present(void) {
    SystemView view = systemView();
    drawPicture(term.next, term.placement, screenView(), term.showBottom,
                statusWords(term.next.columns), panels(view));
    term.output.clear();
    if (term.syncOutput) term.output += SYNC_BEGIN;
    size_t header = term.output.size();
    appendChanges(term.shown, term.next, term.output, term.drawing);
    if (term.output.size() == header) return false;
    if (term.syncOutput) term.output += SYNC_END;
    ttyWrite(term.output.data(), term.output.size()); // a terminal gone asks for a close
    return true;
}

void presentAtEnd(void) {
    present();
}

// Everything drawn again on a cleared terminal (what another program wrote there is gone).
void redraw(void) {
    ttyWrite(CLEAR, sizeof CLEAR - 1);
    pictureResize(term.shown, 0, 0, CELL_UNKNOWN);
    relayout();
    present();
}

void modeReport(int mode, int state) {
    if (mode == SYNC_OUTPUT_MODE) term.syncOutput = state == 1 || state == 2;
    if (mode == ALTERNATE_SCROLL_MODE) ttyAlternateScrollWasOn(state == 1 || state == 3);
}

// A word about a paste, where it has one.
void pasteNotice(const std::string& word) {
    if (!word.empty()) term.notice = word;
}

// A pasted command (the decoder has made a bracketed paste's command characters taps).
void paste(u32 buttons) {
    pasteNotice(pasteButtons(term.keys, term.pasteDropped, pasteTargetNow(), buttons));
}

// Escape stops what is going on: a paste's typing, or a run.
void escape(void) {
    term.escape = true;
    pasteNotice(pasteStop(term.keys));
}

void press(const KeyEvent& e) {
    term.notice.clear();
    term.pasteDropped = PasteDropped{};
    if (term.releasesReported)
        inputQueuePress(term.keys, e.key, e.buttons);
    else
        inputQueueTap(term.keys, e.buttons); // without releases, each press is a tap
}

// Ctrl+S: the code buffer's commands in a file of the current folder, named by the time.
void keepCode(void) {
    SystemView view = systemView();
    std::string name, reason;
    if (keepCodeFile(view.code, (size_t)view.codeLength, name, reason))
        term.notice = "the code is kept in " + name;
    else
        term.notice = "cannot keep the code: " + reason;
}

// Ctrl+Shift+C or F3: the top screen's text to the terminal's clipboard (OSC 52, for the
// terminals that take it), and into a file of the current folder for those that do not.
void copyTopScreen(void) {
    std::string text = screenText(consoleScreen(GFX_TOP));
    std::string sequence;
    appendClipboard(text, sequence);
    ttyWrite(sequence.data(), sequence.size());
    std::string name = userNewFileName(".txt"), reason;
    if (userWriteFile(name, text.data(), text.size(), reason))
        term.notice = "the top screen is copied, and kept in " + name;
    else
        term.notice = "the top screen is copied; cannot keep it: " + reason;
}

void toggleInspector(void) {
    term.inspector = !term.inspector;
    // Where the inspector takes the bottom screen's place, one screen at a time shows it.
    if (term.inspector && term.placement.oneScreen() && !term.showBottom &&
        !inspectorFitsBeside(term.placement, term.next.columns)) {
        term.showBottom = true;
        relayout();
    }
}

void swapScreens(void) {
    if (!term.placement.oneScreen()) return;
    term.showBottom = !term.showBottom;
    relayout();
    present();
}

void command(HostCommand command) {
    bool running = term.runPolls > 0;
    switch (command) {
    case HostCommand::Stop: return escape();
    case HostCommand::Quit: return ttyRequestClose(SIGINT); // raw mode: the key stands for it
    case HostCommand::Suspend: term.suspendPending = true; return;
    case HostCommand::Swap: return swapScreens();
    case HostCommand::Redraw: return redraw();
    case HostCommand::Keys: term.legend = true; return;
    case HostCommand::Inspector: return toggleInspector();
    case HostCommand::KeepCode: return keepCode();
    case HostCommand::Copy: return copyTopScreen();
    case HostCommand::Pause: return timeKey(term.time, TimeKey::Pause, running);
    case HostCommand::Step: return timeKey(term.time, TimeKey::Step, running);
    case HostCommand::UntilOutput: return timeKey(term.time, TimeKey::UntilOutput, running);
    case HostCommand::Slower: return timeKey(term.time, TimeKey::Slower, running);
    default: return;
    }
}

// While the terminal is too small to show the screens, keys reach nothing; nor do the commands
// that act on the screens. The others (the legend, the time, quitting, ...) still work.
bool reachesTheSystem(const KeyEvent& e) {
    HostCommand command = (HostCommand)e.value;
    return e.action == KeyAction::Press || e.action == KeyAction::Tap ||
           (e.action == KeyAction::Command &&
            (command == HostCommand::Stop || command == HostCommand::Swap));
}

// Keys that close the legend, and are taken by it: all but those of the terminal itself.
bool closesTheLegend(const KeyEvent& e) {
    HostCommand command = (HostCommand)e.value;
    return e.action == KeyAction::Press || e.action == KeyAction::Tap ||
           (e.action == KeyAction::Command && command != HostCommand::Quit &&
            command != HostCommand::Suspend && command != HostCommand::Redraw);
}

void applyEvent(const KeyEvent& e) {
    if (tooSmall() && reachesTheSystem(e)) return;
    if (term.legend && closesTheLegend(e)) {
        term.legend = false;
        return;
    }
    switch (e.action) {
    case KeyAction::Press: return press(e);
    case KeyAction::Release: inputQueueRelease(term.keys, e.key); return;
    case KeyAction::Tap: return paste(e.buttons);
    case KeyAction::Command: return command((HostCommand)e.value);
    case KeyAction::FocusOut: inputQueueReleaseAll(term.keys); return;
    case KeyAction::KittyFlags:
        // Before the push this says the protocol is there; after it, which flags took effect.
        if (!term.kittyOn)
            term.kittyAnswered = true;
        else
            term.releasesReported = (e.value & 10) == 10; // event types, every key
        return;
    case KeyAction::ModeReport: return modeReport((int)e.key, e.value);
    case KeyAction::DeviceReady: term.deviceReady = true; return;
    }
}

void decodeInput(bool complete) {
    size_t used =
        decodeKeys(term.decoder, term.input.data(), term.input.size(), complete, term.events);
    term.input.erase(0, used);
    for (const KeyEvent& e : term.events)
        applyEvent(e);
    term.events.clear();
}

// Reads what input there is, waiting up to timeoutNs for it; false when nothing came.
bool readInput(long long timeoutNs) {
    char bytes[4096];
    ssize_t n = ttyRead(bytes, sizeof bytes, timeoutNs); // -1: gone, which asks for a close
    if (n <= 0) return false;
    term.input.append(bytes, (size_t)n);
    term.inputSince = now();
    decodeInput(false);
    return true;
}

// A cut-off escape sequence that nothing has followed for a while is all there is: an Escape.
void decodeStaleInput(void) {
    if (!term.input.empty() && now() - term.inputSince >= LONE_ESCAPE_NS) decodeInput(true);
}

// After the terminal had its own modes (suspension, a stop): everything again.
void reenter(void) {
    if (term.kittyOn) ttyPushKittyFlags();
    inputQueueReleaseAll(term.keys);
    redraw();
}

void suspend(void) {
    term.suspendPending = false;
    ttySuspend();
    ttyTakeResume();
    reenter();
}

void handleSignals(void) {
    if (ttyTakeSuspendRequest()) term.suspendPending = true;
    if (ttyTakeResume()) {
        ttyEnter();
        reenter();
    }
    if (ttyTakeResize()) {
        relayout();
        present();
    }
}

void waitForNextFrame(void) {
    long long t = now();
    if (term.nextFrame == 0 || t - term.nextFrame > FRAME_NS) term.nextFrame = t; // fell behind
    term.nextFrame += FRAME_NS;
    for (;;) {
        handleSignals();
        long long left = term.nextFrame - now();
        if (left <= 0 || ttyCloseRequested()) break; // a gone terminal ends each wait at once
        if (!term.input.empty()) {
            long long escapeLeft = term.inputSince + LONE_ESCAPE_NS - now();
            if (escapeLeft < left) left = escapeLeft > 0 ? escapeLeft : 0;
        }
        if (!readInput(left)) decodeStaleInput();
    }
}

// Asks what the terminal can do and waits for the answers, which end with the device attributes.
void queryTerminal(void) {
    ttyWrite(QUERIES, sizeof QUERIES - 1);
    long long deadline = now() + QUERY_ANSWER_NS;
    while (!term.deviceReady && !ttyCloseRequested()) {
        long long left = deadline - now();
        if (left <= 0) break;
        readInput(left);
    }
    if (!term.kittyAnswered) return;
    ttyPushKittyFlags();
    term.kittyOn = true;
    ttyWrite(KITTY_QUERY, sizeof KITTY_QUERY - 1); // which of the flags asked for took
}

u32 sampleButtons(void) {
    return inputQueueSample(term.keys);
}

bool mayGoOn(void) {
    handleSignals();
    if (term.suspendPending) suspend();
    return !ttyCloseRequested();
}

// Nothing to do until a key or a signal comes: nothing held, nothing queued, nothing half read.
bool idle(void) {
    return inputQueueIdle(term.keys) && term.input.empty() && !term.suspendPending &&
           !ttyCloseRequested();
}

// Waits for input without waking each frame; the frames slept through go into the recording.
void sleepUntilInput(void) {
    long long start = now();
    while (idle()) {
        handleSignals();
        if (!idle() || readInput(TTY_WAIT_FOREVER)) break;
    }
    long long slept = (now() - start) / FRAME_NS;
    if (slept > 0) sessionIdleFrames((uint64_t)slept);
    term.nextFrame = 0;
}

// While a paste types, frames go as fast as they can, and the terminal sees one in each 60th of
// a second.
void fastForward(void) {
    long long t = now();
    if (t - term.lastFastPresent >= FRAME_NS) {
        term.lastFastPresent = t;
        present();
    }
    readInput(0);
    decodeStaleInput();
    handleSignals();
    term.nextFrame = 0;
}

// Paused between frames: nothing goes on until F5, or F6 lets one frame go.
void waitWhilePaused(void) {
    while (timeHoldsFrames(term.time) && !ttyCloseRequested() && !term.suspendPending) {
        present();
        handleSignals();
        readInput(TTY_WAIT_FOREVER);
        decodeStaleInput();
    }
    term.nextFrame = 0;
}

// --code: the first editor that shows gets the file's commands, as a paste.
void pasteCodeIntoAnEditor(void) {
    if (term.code.empty() || !pasteTargetNow().editorShows) return;
    pasteNotice(pasteText(term.keys, term.pasteDropped, pasteTargetNow(), term.code.data(),
                          term.code.size()));
    term.code.clear();
}

void endFrame(void) {
    term.resumePercent = -1; // a replay shows no frame: this one is live
    pasteCodeIntoAnEditor();
    term.escape = false;
    term.runPolls = 0;
    bool paused = term.time.paused;
    if (paused) waitWhilePaused();
    timeFrameGoes(term.time);
    if (paused) return;
    if (inputQueuePasting(term.keys)) return fastForward();
    bool changed = present();
    if (!changed && idle()) return sleepUntilInput();
    waitForNextFrame();
}

// Takes in the keys and signals that came during a run.
void takeInputDuringRun(void) {
    for (int reads = 0; reads < 16 && readInput(0); reads++) {
    }
    decodeStaleInput();
    handleSignals();
    if (term.suspendPending) suspend();
}

// A run under control of time: held while paused (Escape still stops it), let go a command at a
// time until its output shows, or slowed to so many commands a frame.
void controlRun(void) {
    for (;;) {
        PollWait wait = timeAtPoll(term.time);
        if (wait == PollWait::None) return;
        present();
        if (wait == PollWait::AFrame) {
            term.nextFrame = 0;
            return waitForNextFrame();
        }
        readInput(TTY_WAIT_FOREVER);
        takeInputDuringRun();
        if (term.escape || ttyCloseRequested()) return;
    }
}

RunCheck checkRun(void) {
    if (term.runPolls++ == 0) timeRunPolls(term.time);
    if (ttyCloseRequested()) return RunCheck::Close;
    long long t = now();
    bool due = t - term.lastRunPoll >= RUN_POLL_NS; // the screens and keys, 30 times a second
    if (!timeControlled(term.time) && !due) return RunCheck::GoOn;
    if (due) takeInputDuringRun();
    if (!term.escape && !ttyCloseRequested()) controlRun();
    if (due || timeHoldsFrames(term.time)) {
        term.lastRunPoll = now();
        present();
    }
    if (term.escape) {
        term.escape = false;
        return RunCheck::Stop;
    }
    return ttyCloseRequested() ? RunCheck::Close : RunCheck::GoOn;
}

// While a resumed session is replayed: its progress on the status line, the keys and signals
// taken in.
RunCheck resumeProgress(int percent) {
    term.resumePercent = percent;
    takeInputDuringRun();
    present();
    if (ttyCloseRequested()) return RunCheck::Close;
    bool escape = term.escape;
    term.escape = false;
    return escape ? RunCheck::Stop : RunCheck::GoOn;
}

const SessionDevice terminalDevice = {sampleButtons, mayGoOn,      endFrame,
                                      checkRun,      presentAtEnd, resumeProgress};

// What ends the process: 128 and the number of the signal that asked for the close, else the
// system's own status.
int exitStatus(int systemStatus) {
    int signal = ttyCloseSignal();
    return signal ? 128 + signal : systemStatus;
}

} // namespace

int terminalRun(const SessionSettings& settings) {
    if (!ttyAvailable()) {
        fprintf(stderr, "pocketbf: the terminal host needs a terminal on standard input and "
                        "output (use --script FILE or --run FILE)\n");
        return 2;
    }
    if (const char* refusal = ttyRefusal()) {
        fprintf(stderr, "pocketbf: %s\n", refusal);
        return 2;
    }
    std::string message;
    if (!sessionPrepare(settings, message)) {
        fprintf(stderr, "pocketbf: %s\n", message.c_str());
        return 2;
    }
    term.preferred = settings.layout;
    term.code = settings.code;
    term.resumePercent = -1;
    const char* noColour = getenv("NO_COLOR");
    term.drawing.screenColours = !noColour || !*noColour;
    term.drawing.ascii = !ttyLocaleIsUtf8();
    inputQueueReset(term.keys);
    term.releasesReported = false;
    ttyStart();
    relayout();
    queryTerminal();
    int status = sessionRun(terminalDevice, settings);
    ttyLeave();
    status = sessionEnd(exitStatus(status)); // a failed recording is 1, whatever closed it
    ttyFinish();
    return status;
}
