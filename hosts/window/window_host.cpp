// The window host: both screens in a desktop window, buttons from the keyboard and gamepads,
// frames paced by a 60 Hz clock, and no waking at all while nothing happens. Under the screens
// the status line; on keys of their own the key legend, the inspector, keeping the code and
// copying the top screen's text. The session takes the buttons and the main-loop answer once per
// frame; this host gives its events, its picture and its pacing, and keeps the window's settings.
#include "hosts/window/window_host.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "hosts/shared/code_file.h"
#include "hosts/shared/inspector.h"
#include "hosts/shared/screens_shown.h"
#include "hosts/shared/session.h"
#include "hosts/shared/status_text.h"
#include "hosts/shared/time_control.h"
#include "hosts/shared/user_files.h"
#include "hosts/window/display.h"
#include "hosts/window/input.h"
#include "hosts/window/keymap.h"
#include "hosts/window/legend.h"
#include "hosts/window/pacer.h"
#include "hosts/window/presenter.h"
#include "hosts/window/settings_keeper.h"
#include "platform/apt.h"

namespace {

const int64_t FRAME = PACER_SECOND / 60;

volatile sig_atomic_t signalled = 0;
int signalPipe[2] = {-1, -1}; // the handler's byte wakes the watcher, which wakes SDL's wait
SDL_Thread* watcher = nullptr;

bool closeAsked = false; // the window's close button, SIGINT or SIGTERM
bool minimised = false;
int64_t lastPoll = 0;        // when the last long-run poll pumped events
int64_t lastFastPresent = 0; // when a fast-forwarded frame was last shown
uint64_t runPolls = 0;       // polls of the run going on (0: no run)
bool legendShown = false;    // the key legend shows (any key closes it)
TimeControl timeControl;     // paused, stepped or slowed down
std::string codeToPaste;     // --code: pasted into the first editor that shows
int resumePercent = -1;      // the replay of a resumed session, while it goes; else -1

void onSignal(int) {
    signalled = 1;
    char byte = 1;
    ssize_t written = write(signalPipe[1], &byte, 1);
    (void)written; // a full pipe has a wake-up in it already
}

// SDL's wait is woken by an event pushed from another thread, never from a signal handler.
int watchSignals(void*) {
    char byte = 0;
    while (read(signalPipe[0], &byte, 1) == 1 && byte == 1) {
        SDL_Event wake = {};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    }
    return 0;
}

void takeScreenshot(void) {
    std::string path = userNewFileName(".png"), reason;
    if (presenterScreenshot(path.c_str(), reason))
        fprintf(stderr, "pocketbf: screenshot %s\n", path.c_str());
    else
        fprintf(stderr, "pocketbf: cannot write '%s': %s\n", path.c_str(), reason.c_str());
}

// Ctrl+S: the code buffer's commands in a file of the current folder, named by the time.
void keepCode(void) {
    SystemView view = systemView();
    std::string name, reason;
    if (keepCodeFile(view.code, (size_t)view.codeLength, name, reason))
        inputSetNotice("the code is kept in " + name);
    else
        inputSetNotice("cannot keep the code: " + reason);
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
    switch (keymapHostKey(key.keysym)) {
    case HostKey::Keys: legendShown = true; break;
    case HostKey::Inspector: presenterToggleInspector(); break;
    case HostKey::KeepCode: keepCode(); break;
    case HostKey::CopyOutput: copyTopScreen(); break;
    case HostKey::Pause: timeKey(timeControl, TimeKey::Pause, runPolls > 0); break;
    case HostKey::Step: timeKey(timeControl, TimeKey::Step, runPolls > 0); break;
    case HostKey::UntilOutput: timeKey(timeControl, TimeKey::UntilOutput, runPolls > 0); break;
    case HostKey::Slower: timeKey(timeControl, TimeKey::Slower, runPolls > 0); break;
    case HostKey::Fullscreen: presenterToggleFullscreen(); break;
    case HostKey::Screenshot: takeScreenshot(); break;
    case HostKey::Swap: presenterSwapScreens(); break;
    case HostKey::Layout: presenterCycleLayout(); break;
    case HostKey::Bigger: presenterChangeScale(1); break;
    case HostKey::Smaller: presenterChangeScale(-1); break;
    default: break;
    }
}

// What the title says the program is doing.
enum class Doing { Waiting, Running, Suspended };
Doing shownDoing = Doing::Waiting;

void showDoing(Doing doing) {
    if (doing == shownDoing) return;
    shownDoing = doing;
    std::string title = "pocketbf";
    if (doing == Doing::Running) {
        title += " \u2014 running, " + keymapStatusName(keymapInForce(), KEYMAP_STOP) + " stops";
    }
    if (doing == Doing::Suspended) title += " \u2014 suspended while hidden";
    presenterSetTitle(title.c_str());
}

// The key that closes the legend does nothing else, and types nothing.
bool closesTheLegend(const SDL_Event& event) {
    if (!legendShown || event.type != SDL_KEYDOWN || event.key.repeat) return false;
    legendShown = false;
    inputIgnoreText();
    return true;
}

void handleEvent(const SDL_Event& event) {
    if (closesTheLegend(event)) return;
    inputEvent(event);
    presenterEvent(event);
    if (event.type == SDL_QUIT) closeAsked = true;
    if (event.type == SDL_KEYDOWN) windowKey(event.key);
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE: closeAsked = true; break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: minimised = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED: minimised = false; break;
    default: break;
    }
}

void pumpEvents(void) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
    if (signalled) closeAsked = true;
}

// While the window is minimised or hidden the program is suspended, between frames and during a
// run alike: this sleeps until the window shows again or the program is to close.
void waitWhileMinimised(void) {
    if (!minimised || closeAsked) return;
    Doing before = shownDoing;
    showDoing(Doing::Suspended);
    while (minimised && !closeAsked) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 100)) handleEvent(event);
        pumpEvents();
    }
    showDoing(before);
}

u32 sampleButtons(void) {
    pumpEvents();
    inputTakeEscape(); // the stop key stops runs only; pressed between runs it does nothing
    return inputFrameButtons();
}

bool mayGoOn(void) {
    pumpEvents();
    waitWhileMinimised();
    return !closeAsked;
}

const char* stopKeyName(void) {
    static std::string name;
    name = keymapStatusName(keymapInForce(), KEYMAP_STOP);
    return name.c_str();
}

// The status line's words: the run, the code used, a paste, the notices and where the keys are.
std::string statusWords(int width) {
    StatusInput status{systemView()};
    status.running = runPolls > 0;
    status.paused = timeControl.paused;
    status.runCommands = aptRunCommands();
    status.stoppedByUser = sessionStoppedByUser();
    status.pasteLeft = inputPasting();
    status.resumePercent = resumePercent;
    status.stopKey = stopKeyName();
    std::string keys = keymapKeysText(keymapInForce().entries[KEYMAP_KEYS]);
    status.keysKey = keys.empty() ? nullptr : keys.c_str();
    return statusLine(statusText(status, width), keymapTimeWords(keymapInForce(), timeControl),
                      inputNotice(), sessionNotice());
}

// Draws what changed; false when nothing did.
bool show(void) {
    WindowText text;
    text.status = statusWords(presenterStatusColumns());
    if (legendShown) text.legend = legendRows(keymapInForce());
    if (presenterInspectorShown())
        text.inspector =
            inspectorRows(systemView(), WINDOW_PANEL_COLUMNS - 1, presenterPanelRows());
    return presenterShow(text);
}

// Nothing to do until an event comes: nothing held or queued, the window shown, no gamepad (SDL
// polls gamepads every millisecond while it waits, far worse than waking each frame).
bool idle(void) {
    return inputIdle() && !minimised && !closeAsked && !signalled && SDL_NumJoysticks() == 0;
}

// Waits for an event without waking each frame (but for a change of the settings to write once
// it settles); the frames slept through go into the recording.
void sleepUntilEvent(void) {
    int64_t start = pacerNow();
    SDL_Event event;
    int64_t write = keeperNextWrite();
    int wait = write < 0 ? -1 : (int)SDL_max(1, (write - start) / 1000000 + 1); // ms; -1: no end
    if (SDL_WaitEventTimeout(&event, wait)) handleEvent(event);
    int64_t slept = (pacerNow() - start) / FRAME;
    if (slept > 0) sessionIdleFrames((uint64_t)slept);
    keeperUpdate(pacerNow(), false);
}

// While a paste types, frames go as fast as they can, and the window shows one in each 60th of
// a second.
void fastForward(void) {
    int64_t now = pacerNow();
    if (now - lastFastPresent >= FRAME) {
        lastFastPresent = now;
        show();
    }
    keeperUpdate(now, false);
}

// --code: the first editor that shows gets the file's commands, as a paste.
void pasteCodeIntoAnEditor(void) {
    if (codeToPaste.empty() || screensShown(consoleScreen(GFX_BOTTOM)) != ScreenShown::Editor)
        return;
    inputPaste(codeToPaste.c_str());
    codeToPaste.clear();
}

// Paused between frames: nothing goes on until the pause key again, or a step lets a frame go.
void waitWhilePaused(void) {
    while (timeHoldsFrames(timeControl) && !closeAsked) {
        show();
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 500)) handleEvent(event);
        pumpEvents();
        keeperUpdate(pacerNow(), false);
    }
}

void endFrame(void) {
    resumePercent = -1; // a replay shows no frame: this one is live
    pasteCodeIntoAnEditor();
    showDoing(Doing::Waiting);
    runPolls = 0;
    bool paused = timeControl.paused;
    if (paused) waitWhilePaused();
    timeFrameGoes(timeControl);
    if (paused) return;
    if (inputPasting()) return fastForward();
    bool changed = show();
    if (!changed && idle()) return sleepUntilEvent();
    int64_t tick = pacerWait();
    keeperUpdate(tick, false);
}

// A run under control of time: held while paused (the stop key still stops it), let go a command
// at a time until its output shows, or slowed to so many commands a frame.
void controlRun(void) {
    for (;;) {
        PollWait wait = timeAtPoll(timeControl);
        if (wait == PollWait::None) return;
        show();
        if (wait == PollWait::AFrame) {
            pacerWait();
            return;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 500)) handleEvent(event);
        pumpEvents();
        if (inputStopPending() || closeAsked) return;
    }
}

RunCheck checkRun(void) {
    if (runPolls++ == 0) timeRunPolls(timeControl);
    int64_t now = pacerNow();
    bool due = now - lastPoll >= FRAME;
    if (!due && !timeControlled(timeControl)) return closeAsked ? RunCheck::Close : RunCheck::GoOn;
    if (due) pumpEvents();
    if (!closeAsked) controlRun();
    if (!due && !timeHoldsFrames(timeControl)) return closeAsked ? RunCheck::Close : RunCheck::GoOn;
    showDoing(Doing::Running);
    waitWhileMinimised();
    show();
    lastPoll = pacerNow();
    keeperUpdate(lastPoll, false);
    if (inputTakeEscape()) return RunCheck::Stop;
    return closeAsked ? RunCheck::Close : RunCheck::GoOn;
}

void end(void) {}

// While a resumed session is replayed: its progress on the status line, the events taken in.
RunCheck resumeProgress(int percent) {
    resumePercent = percent;
    pumpEvents();
    show();
    if (closeAsked) return RunCheck::Close;
    return inputTakeEscape() ? RunCheck::Stop : RunCheck::GoOn;
}

const SessionDevice windowDevice = {sampleButtons, mayGoOn, endFrame,
                                    checkRun,      end,     resumeProgress};

int fail(const std::string& message) {
    fprintf(stderr, "pocketbf: %s\n", message.c_str());
    return 2;
}

void catchSignals(void) {
    if (signalPipe[0] < 0 && pipe(signalPipe) == 0) {
        fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
        watcher = SDL_CreateThread(watchSignals, "signals", nullptr);
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void stopWatchingSignals(void) {
    if (!watcher) return;
    char byte = 0; // the watcher's last byte
    while (write(signalPipe[1], &byte, 1) < 0 && errno == EAGAIN)
        SDL_Delay(1);
    SDL_WaitThread(watcher, nullptr);
    watcher = nullptr;
}

int runSession(const SessionSettings& settings) {
    closeAsked = minimised = legendShown = false;
    runPolls = 0;
    resumePercent = -1;
    codeToPaste = settings.code;
    shownDoing = Doing::Waiting;
    inputReset();
    pacerStart(&pacerSystemClock);
    lastPoll = pacerNow();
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

int windowRun(const SessionSettings& settings) {
    const DisplayFound& display = displayFind();
    if (!display.found)
        return fail("no window: " + display.reason + "; use --terminal or --script FILE");
    // Caught before the window shows: a close asked while it opens still ends the session cleanly.
    signalled = 0;
    catchSignals();
    Opening opening;
    opening.wanted = keeperStart(settings);
    std::string said;
    if (!displayStartQuietly(openWindow, &opening, said)) {
        stopWatchingSignals();
        std::string detail = said.substr(0, said.find('\n'));
        return fail("cannot open the window: " + opening.reason +
                    (detail.empty() ? "" : " (" + detail + ")"));
    }
    if (!opening.notice.empty()) fprintf(stderr, "pocketbf: %s\n", opening.notice.c_str());
    keeperOpened(presenterState());
    std::string reason;
    if (!sessionPrepare(settings, reason)) {
        stopWatchingSignals();
        presenterClose();
        SDL_Quit();
        return fail(reason);
    }
    int status = runSession(settings);
    stopWatchingSignals();
    keeperUpdate(pacerNow(), true);
    inputClose();
    presenterClose();
    SDL_Quit();
    return sessionEnd(status);
}

std::string windowKeysText(void) {
    return keeperKeysText();
}
