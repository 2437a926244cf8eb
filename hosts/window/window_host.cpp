// The window host: both screens in a desktop window, buttons from the keyboard and gamepads,
// frames paced by a 60 Hz clock, and no waking at all while nothing happens. Under the screens
// the status line; on keys of their own the key legend, the inspector, keeping the code and
// copying the top screen's text. The session takes the buttons and the main-loop answer once per
// frame; this host gives its events, its picture and its pacing, and keeps the window's settings.
#include "hosts/window/window_host.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "hosts/script/recorder.h"
#include "hosts/shared/code_file.h"
#include "hosts/shared/inspector.h"
#include "hosts/shared/paste.h"
#include "hosts/shared/screen_text.h"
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
#include "hosts/window/x11_fixes.h"
#include "platform/apt.h"

namespace {

const int64_t FRAME = PACER_SECOND / 60;

volatile sig_atomic_t signalled = 0; // the signal that asked for the close first (0: none)
int signalPipe[2] = {-1, -1};        // the handler's byte wakes the watcher, which wakes SDL's wait
SDL_Thread* watcher = nullptr;
std::mutex wakeLock;
bool wakeWithEvents = false; // SDL is up: a signal wakes its wait with an event
pthread_t mainThread;

// A close asked by a signal is finished by the main thread as the close button's is, unless the
// display holds it up (a frozen X server answers no request): then, within a second of the
// signal, the watcher finishes it in its place. The recording is not to be shared between
// threads, so the main thread says where it is: in the session's code (which writes the
// recording), or away in the window's (a device call, or opening and closing the window), where
// it may wait on the display without end and writes nothing of the recording. Whoever finishes
// the session in its place takes it while it is away, and the main thread never comes back.
enum class Where { Session, Away, AwayInRun, Finishing };
std::atomic<Where> mainThreadIs{Where::Away};
const auto FINISH_IN_PLACE_AFTER = std::chrono::milliseconds(900); // the close within a second

bool closeAsked = false; // the window's close button or a signal
bool minimised = false;
int64_t lastPoll = 0;        // when the last long-run poll pumped events
int64_t lastFastPresent = 0; // when a fast-forwarded frame was last shown
uint64_t runPolls = 0;       // polls of the run going on (0: no run)
bool legendShown = false;    // the key legend shows (any key closes it)
TimeControl timeControl;     // paused, stepped or slowed down
std::string codeToPaste;     // --code: pasted into the first editor that shows
int resumePercent = -1;      // the replay of a resumed session, while it goes; else -1

void onSignal(int number) {
    if (!signalled) signalled = number;
    char byte = 1;
    ssize_t written = write(signalPipe[1], &byte, 1);
    (void)written; // a full pipe has a wake-up in it already
}

[[noreturn]] void waitForTheEnd(void) {
    for (;;)
        pause();
}

// The main thread leaves the session's code for the window's.
void goAway(Where where) {
    mainThreadIs.store(where);
}

// The main thread comes back to the session's code; never once another thread is finishing.
void comeBack(void) {
    Where was = mainThreadIs.load();
    while (was != Where::Finishing && !mainThreadIs.compare_exchange_weak(was, Where::Session)) {
    }
    if (was == Where::Finishing) waitForTheEnd();
}

// Each device call is the window's code: the main thread is away from the session's meanwhile.
template <auto call, Where where = Where::Away> auto awayFromSession(auto... arguments) {
    goAway(where);
    struct Back {
        ~Back() { comeBack(); }
    } back;
    return call(arguments...);
}

// Takes the session from the main thread, which must be away from the session's code (false while
// it is not); `was` says where it was. A thread that comes second waits for the end.
bool takeTheSession(Where& was) {
    was = mainThreadIs.load();
    if (was == Where::Finishing) waitForTheEnd();
    if (was == Where::Session) return false;
    if (mainThreadIs.compare_exchange_strong(was, Where::Finishing)) return true;
    if (was == Where::Finishing) waitForTheEnd();
    return false;
}

// Finishes the session in the main thread's place, which it has taken: the recording ends as a
// close ends it (a run going on was polled and its frame written: it is stopped where it is,
// noted as the session notes a close during a run), and the process with status (1 for a
// recording that failed).
[[noreturn]] void finishInPlace(Where was, int status) {
    if (was == Where::AwayInRun) {
        recorderNote("the program was closed during a run");
        recorderEndFrame(0); // the run's frame has its line already: this only ends it
        recorderStop(aptRunCommands());
    }
    recorderClose();
    status = sessionEnd(status);
    fflush(stdout);
    _exit(status);
}

// The X server is gone or the window was destroyed: nothing of SDL's can go on, so the session is
// finished here (with the status of a signal that asked for the close before, if one did).
void displayWentAway(void) {
    Where was = Where::Session;
    if (pthread_equal(pthread_self(), mainThread)) {
        // The main thread is in the window's code, inside Xlib, not in the recording.
        was = mainThreadIs.exchange(Where::Finishing);
        if (was == Where::Finishing) waitForTheEnd();
    } else {
        while (!takeTheSession(was))
            SDL_Delay(1);
    }
    fprintf(stderr, "pocketbf: the display went away\n");
    finishInPlace(was, signalled ? 128 + signalled : 129);
}

// What the watcher reads: a signal came (1), the main thread has finished (0), or nothing came
// within `milliseconds` (-1; -1 milliseconds is no end).
int nextByte(int milliseconds) {
    pollfd ready = {signalPipe[0], POLLIN, 0};
    char byte = 0;
    if (poll(&ready, 1, milliseconds) <= 0 || read(signalPipe[0], &byte, 1) != 1) return -1;
    return byte;
}

void wakeTheMainThread(void) {
    std::lock_guard<std::mutex> lock(wakeLock);
    if (!wakeWithEvents) return;
    SDL_Event wake = {};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

// SDL's wait is woken by an event pushed from another thread, never from a signal handler. The
// main thread has FINISH_IN_PLACE_AFTER to finish a close asked by a signal; then this thread
// finishes it, as soon as the main thread is away from the session's code.
int watchSignals(void*) {
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> deadline;
    for (;;) {
        int wait = -1;
        if (deadline) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            wait = (int)std::max<int64_t>(0, left.count());
        }
        int byte = nextByte(wait);
        if (byte == 0) return 0;
        if (byte == 1) {
            wakeTheMainThread();
            if (!deadline) deadline = Clock::now() + FINISH_IN_PLACE_AFTER;
            continue;
        }
        if (!deadline || Clock::now() < *deadline) continue;
        Where was = Where::Session;
        if (takeTheSession(was)) finishInPlace(was, 128 + signalled);
        deadline = Clock::now() + std::chrono::milliseconds(10); // it is about to go away
    }
}

void wakeSdlOnSignals(bool on) {
    std::lock_guard<std::mutex> lock(wakeLock);
    wakeWithEvents = on;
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
    case HostCommand::Keys: legendShown = true; break;
    case HostCommand::Inspector: presenterToggleInspector(); break;
    case HostCommand::KeepCode: keepCode(); break;
    case HostCommand::Copy: copyTopScreen(); break;
    case HostCommand::Pause: timeKey(timeControl, TimeKey::Pause, runPolls > 0); break;
    case HostCommand::Step: timeKey(timeControl, TimeKey::Step, runPolls > 0); break;
    case HostCommand::UntilOutput: timeKey(timeControl, TimeKey::UntilOutput, runPolls > 0); break;
    case HostCommand::Slower: timeKey(timeControl, TimeKey::Slower, runPolls > 0); break;
    case HostCommand::Fullscreen: presenterToggleFullscreen(); break;
    case HostCommand::Screenshot: takeScreenshot(); break;
    case HostCommand::Swap: presenterSwapScreens(); break;
    case HostCommand::Layout: presenterCycleLayout(); break;
    case HostCommand::Bigger: presenterChangeScale(1); break;
    case HostCommand::Smaller: presenterChangeScale(-1); break;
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
    if (slept > 0) {
        comeBack(); // the recording counts them
        sessionIdleFrames((uint64_t)slept);
        goAway(Where::Away);
    }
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
    if (codeToPaste.empty() || !pasteTargetNow().editorShows) return;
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

const SessionDevice windowDevice = {awayFromSession<sampleButtons>,
                                    awayFromSession<mayGoOn>,
                                    awayFromSession<endFrame>,
                                    awayFromSession<checkRun, Where::AwayInRun>,
                                    end,
                                    awayFromSession<resumeProgress>};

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
    sigaction(SIGHUP, &action, nullptr);
}

// The main thread is done with the display and the session: back for good, unless another thread
// is finishing in its place.
void stopWatchingSignals(void) {
    comeBack();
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

void closeWindow(void) {
    wakeSdlOnSignals(false);
    inputClose();
    presenterClose();
    SDL_Quit();
}

int windowRun(const SessionSettings& settings) {
    const DisplayFound& display = displayFind();
    if (!display.found)
        return fail("no window: " + display.reason + "; use --terminal or --script FILE");
    // Caught before the window shows: a close asked while it opens still ends the session cleanly.
    mainThread = pthread_self();
    goAway(Where::Away);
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
    wakeSdlOnSignals(true);
    windowWatchDisplay(presenterWindow(), displayWentAway);
    if (!opening.notice.empty()) fprintf(stderr, "pocketbf: %s\n", opening.notice.c_str());
    keeperOpened(presenterState());
    std::string reason;
    comeBack();
    bool prepared = sessionPrepare(settings, reason);
    goAway(Where::Away);
    if (!prepared) {
        closeWindow();
        stopWatchingSignals();
        return fail(reason);
    }
    comeBack();
    int status = runSession(settings);
    goAway(Where::Away);
    keeperUpdate(pacerNow(), true);
    closeWindow();
    stopWatchingSignals();
    // A signal's close ends with 128 and its number, as in the terminal; a recording that failed
    // with 1 all the same.
    return sessionEnd(signalled ? 128 + signalled : status);
}

std::string windowKeysText(void) {
    return keeperKeysText();
}
