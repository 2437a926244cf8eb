// The window host: both screens in a desktop window, buttons from the keyboard and gamepads, the
// status line under the screens, and on keys of their own the key legend, the inspector, keeping
// the code and copying the top screen's text. The driver paces the frames and answers the runs;
// this host gives it SDL's events, the picture and the wait, and keeps the window's settings.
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

#include "hosts/base/inspector.h"
#include "hosts/base/screen_text.h"
#include "hosts/base/user_files.h"
#include "hosts/script/recorder.h"
#include "hosts/session/driver.h"
#include "hosts/session/input.h"
#include "hosts/session/session.h"
#include "hosts/window/display.h"
#include "hosts/window/keymap.h"
#include "hosts/window/legend.h"
#include "hosts/window/presenter.h"
#include "hosts/window/settings_keeper.h"
#include "hosts/window/window_clock.h"
#include "hosts/window/window_input.h"
#include "hosts/window/x11_fixes.h"
#include "platform/run_control.h"

namespace {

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
bool legendShown = false; // the key legend shows (any key closes it)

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
    windowInputIgnoreText();
    return true;
}

void handleEvent(const SDL_Event& event) {
    if (closesTheLegend(event)) return;
    windowInputEvent(event);
    presenterEvent(event);
    if (event.type == SDL_QUIT) closeAsked = true;
    if (event.type == SDL_KEYDOWN) windowKey(event.key);
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE: closeAsked = true; break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        minimised = true;
        showDoing(Doing::Suspended);
        break;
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

// The status line's words: the run, the code used, a paste, the notices and where the keys are.
std::string statusWords(int width) {
    return driverStatusLine(width, keymapStatusKeys(keymapInForce()));
}

// Draws what changed; false when nothing did.
bool show(void) {
    showDoing(minimised ? Doing::Suspended : driverRunGoingOn() ? Doing::Running : Doing::Waiting);
    WindowText text;
    text.status = statusWords(presenterStatusColumns());
    if (legendShown) text.legend = legendRows(keymapInForce());
    if (presenterInspectorShown())
        text.inspector =
            inspectorRows(systemView(), WINDOW_PANEL_COLUMNS - 1, presenterPanelRows());
    return presenterShow(text);
}

void takeEvents(void) {
    pumpEvents();
    keeperUpdate(clockNow(), false);
}

// SDL polls gamepads every millisecond while it waits for an event, far worse than waking each
// frame: with one open the window sleeps a frame at a time instead.
void waitForEvents(int64_t until) {
    int64_t now = clockNow(), write = keeperNextWrite();
    if (write >= 0 && write < until) until = write; // the settings are written once they settle
    if (SDL_NumJoysticks() > 0) {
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
    return closeAsked || signalled;
}

bool noGamepad(void) {
    return SDL_NumJoysticks() == 0;
}

const DriverHost windowHost = {clockNow, takeEvents, waitForEvents, show,
                               hidden,   closing,    noGamepad};

// The driver's device, each call marked as the window's code.
const SessionDevice windowDevice = {
    awayFromSession<driverSampleButtons>, awayFromSession<driverMayGoOn>,
    awayFromSession<driverEndFrame>,      awayFromSession<driverCheckRun, Where::AwayInRun>,
    awayFromSession<driverEnd>,           awayFromSession<driverResumeProgress>};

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
    shownDoing = Doing::Waiting;
    windowInputReset();
    driverStart(windowHost, settings);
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
    windowInputClose();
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
    keeperUpdate(clockNow(), true);
    closeWindow();
    stopWatchingSignals();
    // A signal's close ends with 128 and its number, as in the terminal; a recording that failed
    // with 1 all the same.
    return sessionEnd(signalled ? 128 + signalled : status);
}

std::string windowKeysText(void) {
    return keeperKeysText();
}
