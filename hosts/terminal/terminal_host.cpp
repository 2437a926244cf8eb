// The terminal host: both screens drawn in a text terminal, the keyboard as the buttons, and the
// program's close and suspension on the terminal's signals and keys. The driver paces the frames
// and answers the runs; this host gives it the terminal's keys, its picture and its wait.
#include "hosts/terminal/terminal_host.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "hosts/base/clock.h"
#include "hosts/base/key_table.h"
#include "hosts/base/layout.h"
#include "hosts/base/screen_text.h"
#include "hosts/base/user_files.h"
#include "hosts/session/driver.h"
#include "hosts/session/input.h"
#include "hosts/session/workbench.h"
#include "hosts/terminal/terminal_diff.h"
#include "hosts/terminal/terminal_keys.h"
#include "hosts/terminal/terminal_layout.h"
#include "hosts/terminal/terminal_picture.h"
#include "hosts/terminal/terminal_tty.h"
#include "platform/console.h"

namespace {

const long long LONE_ESCAPE_NS = 30000000;   // ESC with nothing after it for this long
const long long QUERY_ANSWER_NS = 500000000; // the longest wait for the start-up answers
const char KITTY_QUERY[] = "\x1b[?u";        // the kitty keyboard protocol's flags
const char QUERIES[] = "\x1b[?u"             // kitty keyboard protocol flags
                       "\x1b[?2026$p"        // synchronized output
                       "\x1b[c";             // device attributes: every terminal answers, and last
const char SYNC_BEGIN[] = "\x1b[?2026h";
const char SYNC_END[] = "\x1b[?2026l";
const char CLEAR[] = "\x1b[0m\x1b[2J";
const int SYNC_OUTPUT_MODE = 2026, ALTERNATE_SCROLL_MODE = 1007;

struct Terminal {
    std::optional<Layout> preferred;
    Placement placement;
    Place place;              // what a one-screen layout shows
    bool layoutFits;          // the layout --layout asks for fits (or none is asked for)
    std::string layoutNotice; // why it does not, for the status line at the next present
    Drawing drawing;          // the screens' colours (not with NO_COLOR), ASCII only (not UTF-8)
    Picture next;             // what the terminal should show
    Picture shown;            // what it shows
    std::string output;       // one frame's bytes
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    std::string input;     // bytes not decoded yet (a cut-off escape sequence)
    long long inputSince;  // when the last of them came
    bool releasesReported; // the terminal reports key releases (kitty keyboard protocol)
    bool kittyAnswered;    // the terminal answered the kitty query before the push
    bool kittyOn;
    bool syncOutput;
    bool deviceReady;
    bool suspendPending; // Ctrl+Z
    bool legend;         // the key legend shows (any key closes it)
    int legendFirst;     // its first row shown, where it is taller than the terminal
    bool inspector;      // the inspector is on
    int foldFirst;       // a folded screen scrolled: its first item shown; -1: not scrolled
};

Terminal term;

// The screens' cells and the row where the current console writes.
ScreenView screenView(void) {
    ScreenView view{{&sessionScreen(GFX_TOP), &sessionScreen(GFX_BOTTOM)}};
    if (const PrintConsole* console = consoleCurrent())
        view.cursorRows[console->screen] = console->windowY + console->cursorY;
    view.foldFirst = term.foldFirst;
    return view;
}

bool tooSmall(void) {
    return !term.placement.arrangement;
}

// Says once, each time it stops fitting, that the layout --layout asks for does not fit.
void checkPreferredLayout(const std::optional<Arrangement>& arrangement, int columns, int rows) {
    bool fits = !term.preferred || !arrangement || arrangement->layout == *term.preferred;
    if (!fits && term.layoutFits) {
        int needColumns = 0, needRows = 0;
        layoutNeeds(*term.preferred, needColumns, needRows);
        term.layoutNotice = std::string("--layout ") + layoutName(*term.preferred) + " needs " +
                            std::to_string(needColumns) + "x" + std::to_string(needRows) +
                            ", the terminal is " + std::to_string(columns) + "x" +
                            std::to_string(rows);
    }
    term.layoutFits = fits;
}

// The terminal's size may have changed: choose the layout again.
void relayout(void) {
    int columns, rows;
    ttySize(columns, rows);
    std::optional<Arrangement> arrangement = chooseLayout(columns, rows, term.preferred);
    checkPreferredLayout(arrangement, columns, rows);
    term.placement = placeScreens(arrangement, columns, rows, term.place);
    // The inspector's own place is there only while it has no room beside the screens.
    if (term.place == Place::Inspector && !term.placement.oneScreen()) term.place = Place::Top;
    if (term.place == Place::Inspector && inspectorFitsBeside(term.placement, columns)) {
        term.place = Place::Top;
        term.placement = placeScreens(arrangement, columns, rows, term.place);
    }
    term.foldFirst = -1;
    pictureResize(term.next, columns, rows, ' ');
    // Keys that came before the terminal got too small act no more: nothing happens unseen.
    if (tooSmall()) inputForget();
}

// The status line's words, in the room the picture leaves them: the run, the code used, a paste,
// the notices and the key legend's key; highlighted while time is paused. The other keys follow
// on the line itself where there is room.
Status status(void) {
    static const DriverKeys keys = driverDefaultKeys(KeyHost::Terminal);
    auto words = [](int width, int rows) {
        std::vector<std::u32string> wide;
        for (const std::string& row : driverStatusRows(width, rows, keys))
            wide.push_back(utf8Widen(row));
        return wide;
    };
    return Status{words, driverTime().paused};
}

const std::vector<std::u32string>& legendRows(void) {
    static const std::vector<std::u32string> rows = [] {
        std::vector<std::u32string> wide;
        for (const std::string& row : terminalLegendRows())
            wide.push_back(utf8Widen(row));
        return wide;
    }();
    return rows;
}

Panels panels(const SystemView& view) {
    Panels shown;
    if (term.inspector) {
        shown.inspect = &view;
        shown.marks = workbenchMarks();
    }
    if (term.legend) shown.legend = legendRows();
    shown.legendFirst = term.legendFirst;
    return shown;
}

// Writes what changed since the last present, in one write; false when nothing changed.
bool present(void) {
    if (!term.layoutNotice.empty()) inputSetNotice(term.layoutNotice);
    term.layoutNotice.clear();
    SystemView view = systemView();
    drawPicture(term.next, term.placement, screenView(), status(), panels(view));
    term.output.clear();
    if (term.syncOutput) term.output += SYNC_BEGIN;
    size_t header = term.output.size();
    appendChanges(term.shown, term.next, term.output, term.drawing);
    if (term.output.size() == header) return false;
    if (term.syncOutput) term.output += SYNC_END;
    ttyWrite(term.output.data(), term.output.size()); // a terminal gone asks for a close
    return true;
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

// A key of the buttons; a folded screen scrolled by the page keys follows the cursor again.
void press(const KeyEvent& e) {
    term.foldFirst = -1;
    if (e.action == KeyAction::Typed)
        inputTyped(e.key, e.buttons, term.releasesReported);
    else if (term.releasesReported)
        inputPress(e.key, e.buttons);
    else
        inputTap(e.buttons); // without releases, each press is a tap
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
        inputSetNotice("the top screen is copied, and kept in " + name);
    else
        inputSetNotice("the top screen is copied; cannot keep it: " + reason);
}

// Where one screen shows at a time and the inspector has no room beside it, it has a place of its
// own in Tab's round: F2 goes there, and F2 again back to the top screen.
void toggleInspector(void) {
    term.inspector = !term.inspector;
    bool ownPlace =
        term.placement.oneScreen() && !inspectorFitsBeside(term.placement, term.next.columns);
    if (term.inspector && ownPlace) term.place = Place::Inspector;
    if (!term.inspector && term.place == Place::Inspector) term.place = Place::Top;
    relayout();
}

void swapScreens(void) {
    if (!term.placement.oneScreen()) return;
    term.place = nextPlace(term.placement, term.inspector, term.next.columns);
    relayout();
    present();
}

// The page keys: the legend's box a page on, else the folded screen's rows.
void page(bool down) {
    if (term.legend) {
        const Placement& p = term.placement;
        int last = legendLastFirst(p, term.next.columns, term.next.rows, legendRows());
        int step = p.statusRow > 4 ? p.statusRow - 4 : 1; // the box's frame and a row of overlap
        int first = term.legendFirst + (down ? step : -step);
        term.legendFirst = first < 0 ? 0 : first > last ? last : first;
        return;
    }
    if (!term.placement.folded() || term.place == Place::Inspector) return;
    Fold fold = foldedScreen(term.placement, screenView());
    if (down && fold.end < fold.items) term.foldFirst = fold.end;
    if (!down && fold.first > 0) term.foldFirst = foldPageAbove(fold, fold.length);
}

// The legend scrolled a row by the arrow keys.
void scrollLegend(int rows) {
    int last = legendLastFirst(term.placement, term.next.columns, term.next.rows, legendRows());
    int first = term.legendFirst + rows;
    term.legendFirst = first < 0 ? 0 : first > last ? last : first;
}

void command(HostCommand command) {
    if (driverCommand(command)) return;
    switch (command) {
    case HostCommand::Quit: return ttyRequestClose(SIGINT); // raw mode: the key stands for it
    case HostCommand::Suspend: term.suspendPending = true; return;
    case HostCommand::Swap: return swapScreens();
    case HostCommand::Redraw: return redraw();
    case HostCommand::Keys:
        term.legend = true;
        term.legendFirst = 0;
        return;
    case HostCommand::Inspector: return toggleInspector();
    case HostCommand::KeepCode: driverKeepCode(); return;
    case HostCommand::Copy: return copyTopScreen();
    case HostCommand::PageUp: return page(false);
    case HostCommand::PageDown: return page(true);
    default: return;
    }
}

// While the terminal is too small to show the screens, keys reach nothing; nor do the commands
// that act on the screens. The others (the legend, the time, quitting, ...) still work.
bool reachesTheSystem(const KeyEvent& e) {
    HostCommand command = (HostCommand)e.value;
    return e.action == KeyAction::Press || e.action == KeyAction::Typed ||
           e.action == KeyAction::Tap ||
           (e.action == KeyAction::Command &&
            (command == HostCommand::Stop || command == HostCommand::Swap));
}

// Keys that close the legend, and are taken by it: all but those of the terminal itself and those
// that scroll it.
bool closesTheLegend(const KeyEvent& e) {
    HostCommand command = (HostCommand)e.value;
    return e.action == KeyAction::Press || e.action == KeyAction::Typed ||
           e.action == KeyAction::Tap ||
           (e.action == KeyAction::Command && command != HostCommand::Quit &&
            command != HostCommand::Suspend && command != HostCommand::Redraw &&
            command != HostCommand::PageUp && command != HostCommand::PageDown);
}

// The up and down arrow keys, which scroll the legend a row.
int legendArrow(const KeyEvent& e) {
    if (e.action != KeyAction::Press) return 0;
    return e.key == CURSOR_KEY + 'A' ? -1 : e.key == CURSOR_KEY + 'B' ? 1 : 0;
}

void applyEvent(const KeyEvent& e) {
    if (tooSmall() && reachesTheSystem(e)) return;
    if (term.legend && legendArrow(e)) return scrollLegend(legendArrow(e));
    if (term.legend && closesTheLegend(e)) {
        term.legend = false;
        return;
    }
    switch (e.action) {
    case KeyAction::Press:
    case KeyAction::Typed: return press(e);
    case KeyAction::Release: inputRelease(e.key); return;
    case KeyAction::Tap: return inputPasteButtons(e.buttons); // a bracketed paste's command
    case KeyAction::Command: return command((HostCommand)e.value);
    case KeyAction::FocusOut: inputReleaseAll(); return;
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
    term.inputSince = clockNow();
    decodeInput(false);
    return true;
}

// A cut-off escape sequence that nothing has followed for a while is all there is: an Escape.
void decodeStaleInput(void) {
    if (!term.input.empty() && clockNow() - term.inputSince >= LONE_ESCAPE_NS) decodeInput(true);
}

// After the terminal had its own modes (suspension, a stop): everything again.
void reenter(void) {
    if (term.kittyOn) ttyPushKittyFlags();
    inputReleaseAll();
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

// Asks what the terminal can do and waits for the answers, which end with the device attributes.
void queryTerminal(void) {
    ttyWrite(QUERIES, sizeof QUERIES - 1);
    long long deadline = clockNow() + QUERY_ANSWER_NS;
    while (!term.deviceReady && !ttyCloseRequested()) {
        long long left = deadline - clockNow();
        if (left <= 0) break;
        readInput(left);
    }
    if (!term.kittyAnswered) return;
    ttyPushKittyFlags();
    term.kittyOn = true;
    ttyWrite(KITTY_QUERY, sizeof KITTY_QUERY - 1); // which of the flags asked for took
}

// Takes in the keys and signals that came, and suspends the program where Ctrl+Z asked.
void takeEvents(void) {
    for (int reads = 0; reads < 16 && readInput(0); reads++) {
    }
    decodeStaleInput();
    handleSignals();
    if (term.suspendPending) suspend();
}

// Waits for a key or a signal until `until`, or less while a cut-off escape sequence may turn out
// to be a lone Escape.
void waitForEvents(int64_t until) {
    handleSignals();
    if (term.suspendPending) return suspend();
    if (ttyCloseRequested()) return;
    long long left = until == DRIVER_NO_END ? TTY_WAIT_FOREVER : until - clockNow();
    if (!term.input.empty()) {
        long long escapeLeft = term.inputSince + LONE_ESCAPE_NS - clockNow();
        if (escapeLeft < left) left = escapeLeft > 0 ? escapeLeft : 0;
    }
    if (!readInput(left)) decodeStaleInput();
    handleSignals();
    if (term.suspendPending) suspend();
}

bool notHidden(void) {
    return false; // a suspended terminal program is stopped by the shell, not held here
}

bool closeAsked(void) {
    return ttyCloseRequested();
}

const DriverHost terminalHost = {clockNow, takeEvents, waitForEvents,
                                 present,  notHidden,  closeAsked};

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
    term.layoutFits = true;
    term.foldFirst = -1;
    const char* noColour = getenv("NO_COLOR");
    term.drawing.screenColours = !noColour || !*noColour;
    term.drawing.ascii = !ttyLocaleIsUtf8();
    term.releasesReported = false;
    ttyStart();
    relayout();
    queryTerminal();
    int status = driverRun(terminalHost, settings);
    ttyLeave();
    status = sessionEnd(exitStatus(status)); // a failed recording is 1, whatever closed it
    ttyFinish();
    return status;
}
