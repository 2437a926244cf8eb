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

#include "hosts/terminal/terminal_buttons.h"
#include "hosts/terminal/terminal_diff.h"
#include "hosts/terminal/terminal_keys.h"
#include "hosts/terminal/terminal_layout.h"
#include "hosts/terminal/terminal_picture.h"
#include "hosts/terminal/terminal_tty.h"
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
    ButtonQueue buttons;
    bool kittyAnswered; // the terminal answered the kitty query before the push
    bool kittyOn;
    bool syncOutput;
    bool deviceReady;
    bool escape;         // Escape went down since the frame began
    bool suspendPending; // Ctrl+Z
    long long nextFrame;
    long long lastRunPoll;
};

Terminal term;

long long now(void) {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// The screens' cells and the row where the current console writes.
ScreenView screenView(void) {
    ScreenView view{{&consoleScreen(GFX_TOP), &consoleScreen(GFX_BOTTOM)}};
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
    if (tooSmall()) buttonsReset(term.buttons, term.buttons.releasesReported);
}

// Writes what changed since the last present, in one write.
void present(void) {
    drawPicture(term.next, term.placement, screenView(), term.showBottom);
    term.output.clear();
    if (term.syncOutput) term.output += SYNC_BEGIN;
    size_t header = term.output.size();
    appendChanges(term.shown, term.next, term.output, term.drawing);
    if (term.output.size() == header) return;
    if (term.syncOutput) term.output += SYNC_END;
    if (!ttyWrite(term.output.data(), term.output.size())) ttyRequestClose(SIGHUP);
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

// While the terminal is too small to show the screens, keys reach nothing.
bool reachesTheSystem(KeyAction action) {
    return action == KeyAction::Press || action == KeyAction::Tap || action == KeyAction::Escape ||
           action == KeyAction::SwapScreens;
}

void applyEvent(const KeyEvent& e) {
    if (tooSmall() && reachesTheSystem(e.action)) return;
    switch (e.action) {
    case KeyAction::Press: return buttonsPress(term.buttons, e.key, e.buttons);
    case KeyAction::Release: return buttonsRelease(term.buttons, e.key);
    case KeyAction::Tap: return buttonsTap(term.buttons, e.buttons);
    case KeyAction::Escape: term.escape = true; return;
    case KeyAction::Close: return ttyRequestClose(SIGINT); // raw mode: the key stands for it
    case KeyAction::Suspend: term.suspendPending = true; return;
    case KeyAction::SwapScreens:
        if (!term.placement.oneScreen()) return;
        term.showBottom = !term.showBottom;
        relayout();
        return present();
    case KeyAction::Redraw: return redraw();
    case KeyAction::FocusOut: return buttonsReleaseAll(term.buttons);
    case KeyAction::KittyFlags:
        // Before the push this says the protocol is there; after it, which flags took effect.
        if (!term.kittyOn)
            term.kittyAnswered = true;
        else
            term.buttons.releasesReported = (e.value & 10) == 10; // event types, every key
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
    ssize_t n = ttyRead(bytes, sizeof bytes, timeoutNs);
    if (n < 0) ttyRequestClose(SIGHUP); // the terminal is gone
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
    buttonsReleaseAll(term.buttons);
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
        if (left <= 0) break;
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
    return buttonsSample(term.buttons);
}

bool mayGoOn(void) {
    handleSignals();
    if (term.suspendPending) suspend();
    return !ttyCloseRequested();
}

void endFrame(void) {
    term.escape = false;
    present();
    waitForNextFrame();
}

RunCheck checkRun(void) {
    if (ttyCloseRequested()) return RunCheck::Close;
    long long t = now();
    if (t - term.lastRunPoll < RUN_POLL_NS) return RunCheck::GoOn;
    term.lastRunPoll = t;
    for (int reads = 0; reads < 16 && readInput(0); reads++) {
    }
    decodeStaleInput();
    handleSignals();
    if (term.suspendPending) suspend();
    present();
    if (term.escape) {
        term.escape = false;
        return RunCheck::Stop;
    }
    return ttyCloseRequested() ? RunCheck::Close : RunCheck::GoOn;
}

const SessionDevice terminalDevice = {sampleButtons, mayGoOn, endFrame, checkRun, present};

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
    const char* noColour = getenv("NO_COLOR");
    term.drawing.screenColours = !noColour || !*noColour;
    term.drawing.ascii = !ttyLocaleIsUtf8();
    buttonsReset(term.buttons, false);
    ttyStart();
    relayout();
    queryTerminal();
    int status = sessionRun(terminalDevice, settings);
    ttyLeave();
    return exitStatus(status);
}
