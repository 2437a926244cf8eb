// The window host: both screens in a desktop window, buttons from the keyboard and gamepads,
// frames paced by a 60 Hz clock. The session takes the buttons and the main-loop answer once per
// frame; this host gives its events, its picture and its pacing.
#include "hosts/window/window_host.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "hosts/shared/session.h"
#include "hosts/window/input.h"
#include "hosts/window/pacer.h"
#include "hosts/window/presenter.h"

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
    switch (key.keysym.scancode) {
    case SDL_SCANCODE_F11: presenterToggleFullscreen(); break;
    case SDL_SCANCODE_F12: takeScreenshot(); break;
    case SDL_SCANCODE_TAB: presenterSwapScreens(); break;
    default: break;
    }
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

// While the window is minimised the program is suspended: this sleeps until it is restored.
void waitWhileMinimised(void) {
    while (minimised && !closeAsked) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 100)) handleEvent(event);
        pumpEvents();
    }
}

u32 sampleButtons(void) {
    pumpEvents();
    inputTakeEscape(); // Escape stops runs only; pressed between runs it does nothing
    return inputFrameButtons();
}

bool mayGoOn(void) {
    pumpEvents();
    waitWhileMinimised();
    return !closeAsked;
}

void endFrame(void) {
    presenterShow();
    pacerWait();
}

RunCheck checkRun(void) {
    int64_t now = pacerNow();
    if (now - lastPoll < PACER_SECOND / 60) return RunCheck::GoOn;
    lastPoll = now;
    pumpEvents();
    presenterShow();
    if (inputTakeEscape()) return RunCheck::Stop;
    return closeAsked ? RunCheck::Close : RunCheck::GoOn;
}

void end(void) {}

const SessionDevice windowDevice = {sampleButtons, mayGoOn, endFrame, checkRun, end};

bool displayNamed(void) {
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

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
    signalled = 0;
    catchSignals();
    inputReset();
    pacerStart(&pacerSystemClock);
    lastPoll = pacerNow();
    return sessionRun(windowDevice, settings);
}

} // namespace

bool windowDisplayAvailable(void) {
    if (!displayNamed()) return false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    bool works = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (works) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return works;
}

int windowRun(const SessionSettings& settings) {
    if (!displayNamed())
        return fail("no display for the window (DISPLAY and WAYLAND_DISPLAY are not set); "
                    "use --terminal or --script FILE");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0"); // face buttons by position
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
        return fail(std::string("cannot open the window: ") + SDL_GetError());
    std::string reason;
    if (!presenterOpen(settings.layout.value_or(Layout::Stacked),
                       settings.scale ? settings.scale : 2, reason)) {
        SDL_Quit();
        return fail("cannot open the window: " + reason);
    }
    if (!sessionPrepare(settings, reason)) {
        presenterClose();
        SDL_Quit();
        return fail(reason);
    }
    int status = runSession(settings);
    inputClose();
    presenterClose();
    SDL_Quit();
    return sessionEnd(status);
}
