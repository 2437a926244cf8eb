// The window host: both screens in a desktop window, buttons from the keyboard and gamepads, the
// status line under the screens, and on keys of their own the key legend, the inspector, keeping
// the code and copying the top screen's text. The driver paces the frames and answers the runs;
// this host gives it SDL's events, the picture and the wait, and keeps the window's settings.
#include "hosts/window/window_host.h"

#include <stdio.h>

#include <algorithm>
#include <string>

#include "hosts/base/clock.h"
#include "hosts/base/inspector.h"
#include "hosts/base/screen_text.h"
#include "hosts/base/user_files.h"
#include "hosts/session/driver.h"
#include "hosts/session/input.h"
#include "hosts/session/session.h"
#include "hosts/session/workbench.h"
#include "hosts/window/display.h"
#include "hosts/window/keymap.h"
#include "hosts/window/legend.h"
#include "hosts/window/presenter.h"
#include "hosts/window/settings_keeper.h"
#include "hosts/window/window_close.h"
#include "hosts/window/window_input.h"
#include "hosts/window/x11_fixes.h"

namespace {

bool closeAsked = false; // the window's close button or a signal
bool minimised = false;
bool legendShown = false; // the key legend shows (any key closes it)

bool show(void);
std::string screenshotNotice; // the status line's word about the last screenshot

// The screenshot shows the window as it is, without the word about the screenshot before it (a
// series of screenshots shows none of the others' names); the status line then names its file.
void takeScreenshot(void) {
    if (!screenshotNotice.empty() && inputNotice() == screenshotNotice) inputSetNotice("");
    show();
    std::string path = userNewFileName(".png"), reason;
    std::string said = presenterScreenshot(path.c_str(), reason)
                           ? "screenshot " + path
                           : "cannot write '" + path + "': " + reason;
    fprintf(stderr, "pocketbf: %s\n", said.c_str());
    inputSetNotice(screenshotNotice = said);
}

void copyTopScreen(void) {
    std::string text = screenText(consoleScreen(GFX_TOP));
    if (SDL_SetClipboardText(text.c_str()) == 0)
        inputSetNotice("the top screen's text is on the clipboard");
    else
        inputSetNotice(std::string("cannot copy: ") + SDL_GetError());
}

void windowKey(const SDL_KeyboardEvent& key) {
    if (key.repeat) return;
    switch (keymapHostKey(key.keysym)) { // the input takes the stop key, a paste and the time
    case HostCommand::Keys: legendShown = true; break;
    case HostCommand::Inspector: presenterToggleInspector(); break;
    case HostCommand::KeepCode: driverKeepCode(); break;
    case HostCommand::Copy: copyTopScreen(); break;
    case HostCommand::Fullscreen: presenterToggleFullscreen(); break;
    case HostCommand::Screenshot: takeScreenshot(); break;
    case HostCommand::Swap: presenterSwapScreens(); break;
    case HostCommand::Layout: presenterCycleLayout(); break;
    case HostCommand::Bigger: presenterChangeScale(1); break;
    case HostCommand::Smaller: presenterChangeScale(-1); break;
    case HostCommand::Quit: closeAsked = true; break; // as the close button
    default: break;
    }
}

// What the title says the program is doing.
enum class Doing { Waiting, Running, Paused, Suspended };
Doing shownDoing = Doing::Waiting;

bool keysRenamed = false; // the keyboard layout changed: the title names the stop key anew

void showDoing(Doing doing) {
    if (doing == shownDoing && !keysRenamed) return;
    keysRenamed = false;
    shownDoing = doing;
    std::string title = "pocketbf";
    if (doing == Doing::Running) {
        title += " \u2014 running, " + keymapStatusName(keymapInForce(), KEYMAP_STOP) + " stops";
    }
    if (doing == Doing::Paused)
        title += " \u2014 paused, " + keymapStatusName(keymapInForce(), KEYMAP_PAUSE) + " goes on";
    if (doing == Doing::Suspended) title += " \u2014 suspended while hidden";
    presenterSetTitle(title.c_str());
}

// The key that closes the legend does nothing else, and types nothing.
bool closesTheLegend(const SDL_Event& event) {
    if (!legendShown || event.type != SDL_KEYDOWN || event.key.repeat) return false;
    legendShown = false;
    windowInputIgnoreText();
    return true;
}

// SDL looks at the gamepads while it waits: every millisecond with one open, every three seconds
// for one plugged in (its only timed wake-ups). A suspended program needs neither: hidden, the
// window waits for the event that shows it, and SDL catches up with the gamepads then.
void padsLookedAt(bool on) {
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, on ? "1" : "0");
}

void handleEvent(const SDL_Event& event) {
    if (closesTheLegend(event)) return;
    windowInputEvent(event);
    presenterEvent(event);
    if (event.type == SDL_QUIT) closeAsked = true;
    // The legend and the status line name the keys as they are drawn; the title when it changes.
    if (event.type == SDL_KEYMAPCHANGED) keysRenamed = true;
    if (event.type == SDL_KEYDOWN) windowKey(event.key);
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE: closeAsked = true; break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        minimised = true;
        showDoing(Doing::Suspended);
        padsLookedAt(false);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        minimised = false;
        padsLookedAt(true);
        break;
    default: break;
    }
}

void pumpEvents(void) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
    if (closingSignal()) closeAsked = true;
}

// The status line's words: the run, the code used, a paste, the notices and where the keys are.
std::string statusWords(int width) {
    return driverStatusLine(width, keymapStatusKeys(keymapInForce()));
}

// Draws what changed; false when nothing did.
bool show(void) {
    showDoing(minimised             ? Doing::Suspended
              : driverTime().paused ? Doing::Paused
              : driverRunGoingOn()  ? Doing::Running
                                    : Doing::Waiting);
    WindowText text;
    text.status = statusWords(presenterStatusColumns());
    if (legendShown)
        text.legend = legendRows(keymapInForce(), presenterLegendColumns(), presenterLegendRows());
    if (presenterInspectorShown())
        text.inspector = inspectorRows(systemView(), WINDOW_PANEL_COLUMNS - 1, presenterPanelRows(),
                                       workbenchMarks());
    return presenterShow(text);
}

void takeEvents(void) {
    pumpEvents();
    keeperUpdate(clockNow(), false);
}

// SDL polls gamepads every millisecond while it waits for an event, far worse than waking each
// frame: with one open the window sleeps a frame at a time instead, unless it is hidden.
void waitForEvents(int64_t until) {
    int64_t now = clockNow(), write = keeperNextWrite();
    if (write >= 0 && write < until) until = write; // the settings are written once they settle
    if (SDL_NumJoysticks() > 0 && !minimised) {
        clockSleepUntil(std::min(until, now + DRIVER_FRAME));
        pumpEvents();
    } else {
        // In milliseconds, rounded up; -1 waits without end.
        int wait = until == DRIVER_NO_END
                       ? -1
                       : (int)std::max<int64_t>(0, (until - now + 999999) / 1000000);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, wait)) handleEvent(event);
        pumpEvents();
    }
    keeperUpdate(clockNow(), false);
}

bool hidden(void) {
    return minimised;
}

bool closing(void) {
    return closeAsked || closingSignal();
}

bool noGamepad(void) {
    return SDL_NumJoysticks() == 0;
}

const DriverHost windowHost = {clockNow, takeEvents, waitForEvents, show,
                               hidden,   closing,    noGamepad};

// The driver's device, each call marked as the window's code.
const SessionDevice windowDevice = {
    awayFromSession<driverSampleButtons>, awayFromSession<driverMayGoOn>,
    awayFromSession<driverEndFrame>,      awayFromSession<driverCheckRun, MainThreadAt::AwayInRun>,
    awayFromSession<driverEnd>,           awayFromSession<driverResumeProgress>};

int fail(const std::string& message) {
    fprintf(stderr, "pocketbf: %s\n", message.c_str());
    return 2;
}

int runSession(const SessionSettings& settings) {
    closeAsked = minimised = legendShown = false;
    padsLookedAt(true);
    shownDoing = Doing::Waiting;
    windowInputReset();
    driverStart(windowHost, settings);
    if (!keeperNotice().empty()) inputSetNotice(keeperNotice());
    return sessionRun(windowDevice, settings);
}

struct Opening {
    WindowState wanted;
    std::string notice, reason;
};

// SDL and the window, started with what the libraries print held back.
bool openWindow(void* data) {
    Opening& opening = *(Opening*)data;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, displayFind().driver.c_str());
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0"); // face buttons by position
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        opening.reason = SDL_GetError();
        return false;
    }
    if (presenterOpen(opening.wanted, opening.notice, opening.reason)) return true;
    SDL_Quit();
    return false;
}

} // namespace

bool windowDisplayAvailable(void) {
    return displayFind().found;
}

void closeWindow(void) {
    closingWakeSdl(false);
    windowInputClose();
    presenterClose();
    SDL_Quit();
}

int windowRun(const SessionSettings& settings) {
    const DisplayFound& display = displayFind();
    if (!display.found)
        return fail("no window: " + display.reason + "; use --terminal or --script FILE");
    // Caught before the window shows: a close asked while it opens still ends the session cleanly.
    closingStart();
    Opening opening;
    opening.wanted = keeperStart(settings);
    std::string said;
    if (!displayStartQuietly(openWindow, &opening, said)) {
        closingStop();
        std::string detail = said.substr(0, said.find('\n'));
        return fail("cannot open the window: " + opening.reason +
                    (detail.empty() ? "" : " (" + detail + ")"));
    }
    closingWakeSdl(true);
    windowWatchDisplay(presenterWindow(), closingDisplayGone);
    if (!opening.notice.empty()) fprintf(stderr, "pocketbf: %s\n", opening.notice.c_str());
    keeperOpened(presenterState());
    std::string reason;
    closingComeBack();
    bool prepared = sessionPrepare(settings, reason);
    closingGoAway(MainThreadAt::Away);
    if (!prepared) {
        closeWindow();
        closingStop();
        return fail(reason);
    }
    closingComeBack();
    int status = runSession(settings);
    closingGoAway(MainThreadAt::Away);
    keeperUpdate(clockNow(), true);
    closeWindow();
    closingStop();
    // A signal's close ends with 128 and its number, as in the terminal; a recording that failed
    // with 1 all the same.
    return sessionEnd(closingSignal() ? 128 + closingSignal() : status);
}
