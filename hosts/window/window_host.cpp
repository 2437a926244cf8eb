// The window host: both screens in a desktop window, buttons from the keyboard and gamepads,
// frames paced by a 60 Hz clock. The session takes the buttons and the main-loop answer once per
// frame; this host gives its events, its picture and its pacing, and keeps the window's settings.
#include "hosts/window/window_host.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "hosts/shared/session.h"
#include "hosts/window/display.h"
#include "hosts/window/input.h"
#include "hosts/window/keymap.h"
#include "hosts/window/pacer.h"
#include "hosts/window/presenter.h"
#include "hosts/window/settings_keeper.h"

namespace {

volatile sig_atomic_t signalled = 0;

bool closeAsked = false; // the window's close button, SIGINT or SIGTERM
bool minimised = false;
int64_t lastPoll = 0; // when the last long-run poll pumped events

void onSignal(int) {
    signalled = 1;
}

void takeScreenshot(void) {
    char name[64];
    time_t now = time(nullptr);
    strftime(name, sizeof name, "pocketbf-%Y%m%d-%H%M%S", localtime(&now));
    std::string path = std::string(name) + ".png";
    for (int n = 2; access(path.c_str(), F_OK) == 0; n++)
        path = std::string(name) + "-" + std::to_string(n) + ".png";
    std::string reason;
    if (presenterScreenshot(path.c_str(), reason))
        fprintf(stderr, "pocketbf: screenshot %s\n", path.c_str());
    else
        fprintf(stderr, "pocketbf: cannot write '%s': %s\n", path.c_str(), reason.c_str());
}

void windowKey(const SDL_KeyboardEvent& key) {
    if (key.repeat) return;
    switch (keymapHostKey(key.keysym)) {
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
        std::string stop = keymapKeysText(keymapInForce().entries[KEYMAP_STOP]);
        title += " \u2014 running, " + (stop == "Escape" ? "Esc" : stop) + " stops";
    }
    if (doing == Doing::Suspended) title += " \u2014 suspended while hidden";
    presenterSetTitle(title.c_str());
}

void handleEvent(const SDL_Event& event) {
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

void endFrame(void) {
    showDoing(Doing::Waiting);
    presenterShow();
    int64_t tick = pacerWait();
    keeperUpdate(tick, false);
}

RunCheck checkRun(void) {
    int64_t now = pacerNow();
    if (now - lastPoll < PACER_SECOND / 60) return RunCheck::GoOn;
    pumpEvents();
    showDoing(Doing::Running);
    waitWhileMinimised();
    presenterShow();
    lastPoll = pacerNow();
    keeperUpdate(lastPoll, false);
    if (inputTakeEscape()) return RunCheck::Stop;
    return closeAsked ? RunCheck::Close : RunCheck::GoOn;
}

void end(void) {}

const SessionDevice windowDevice = {sampleButtons, mayGoOn, endFrame, checkRun, end};

int fail(const std::string& message) {
    fprintf(stderr, "pocketbf: %s\n", message.c_str());
    return 2;
}

void catchSignals(void) {
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int runSession(const SessionSettings& settings) {
    closeAsked = minimised = false;
    shownDoing = Doing::Waiting;
    signalled = 0;
    catchSignals();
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
    Opening opening;
    opening.wanted = keeperStart(settings);
    std::string said;
    if (!displayStartQuietly(openWindow, &opening, said)) {
        std::string detail = said.substr(0, said.find('\n'));
        return fail("cannot open the window: " + opening.reason +
                    (detail.empty() ? "" : " (" + detail + ")"));
    }
    if (!opening.notice.empty()) fprintf(stderr, "pocketbf: %s\n", opening.notice.c_str());
    keeperOpened(presenterState());
    std::string reason;
    if (!sessionPrepare(settings, reason)) {
        presenterClose();
        SDL_Quit();
        return fail(reason);
    }
    int status = runSession(settings);
    keeperUpdate(pacerNow(), true);
    inputClose();
    presenterClose();
    SDL_Quit();
    return sessionEnd(status);
}

std::string windowKeysText(void) {
    return keeperKeysText();
}
