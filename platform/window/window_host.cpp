// The window host: both screens in a desktop window, buttons from the keyboard and gamepads,
// frames paced by a 60 Hz clock. Buttons and the main-loop answer are taken once per frame and
// held for the rest of it, so that a recording of the session replays exactly.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "../host.h"
#include "../hosts.h"
#include "../recorder.h"
#include "../stdout_route.h"
#include "input.h"
#include "pacer.h"
#include "presenter.h"

namespace {

// The handler does nothing but set this flag, since little else is allowed inside a signal
// handler; pumpEvents turns it into closeAsked.
volatile sig_atomic_t signalled = 0;

struct Frame {
    bool sampled; // the buttons were taken in this frame
    u32 buttons;  // and these they are
    bool asked;   // the main-loop answer was taken in this frame
    bool goOn;    // and this it is
};

// Holds the answers already given in this frame. waitForVBlank clears it, so the first question of
// the next frame takes fresh ones.
Frame frame;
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
    // A second screenshot within the same second gets the suffix -2, the next one -3, so an
    // existing file is not overwritten.
    for (int n = 2; access(path.c_str(), F_OK) == 0; n++)
        path = std::string(name) + "-" + std::to_string(n) + ".png";
    std::string reason;
    if (presenterScreenshot(path.c_str(), reason))
        fprintf(stderr, "pocketbf: screenshot %s\n", path.c_str());
    else
        fprintf(stderr, "pocketbf: cannot write '%s': %s\n", path.c_str(), reason.c_str());
}

void windowKey(const SDL_KeyboardEvent& key) {
    // Key repeat would toggle fullscreen or take screenshots over and over while the key is held.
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
    // Looked at after the queue is drained, so a signal counts even when no event arrives.
    if (signalled) closeAsked = true;
}

// While the window is minimised the program is suspended: this sleeps until it is restored.
void waitWhileMinimised(void) {
    while (minimised && !closeAsked) {
        SDL_Event event;
        // The wait is cut at 100 ms so that pumpEvents gets to see a signal, which may bring no
        // event to wake it.
        if (SDL_WaitEventTimeout(&event, 100)) handleEvent(event);
        pumpEvents();
    }
}

// The first call in a frame takes the buttons; later calls return the same ones even if events
// were pumped in between.
u32 heldButtons(void) {
    if (!frame.sampled) {
        pumpEvents();
        inputTakeEscape(); // Escape stops runs only; pressed between runs it does nothing
        frame.buttons = inputFrameButtons();
        frame.sampled = true;
    }
    return frame.buttons;
}

bool mainLoop(void) {
    if (!frame.asked) {
        pumpEvents();
        waitWhileMinimised();
        frame.asked = true;
        // Read after the wait, so that closing the window while it is minimised ends the loop in
        // this same frame.
        frame.goOn = !closeAsked;
        if (!frame.goOn) recorderClose();
    }
    return frame.goOn;
}

// Records the buttons the program was given in this frame, or 0 if it did not ask, so this must
// come before the frame is cleared. Only then is the picture shown and the clock waited for.
void waitForVBlank(void) {
    recorderEndFrame(frame.sampled ? frame.buttons : 0);
    frame = Frame{};
    presenterShow();
    pacerWait();
}

// False stops the run. Calls less than a sixtieth of a second after the last full poll return at
// once, so a run can poll often at little cost. The frame's held answers stay untouched here; a
// close request reaches mainLoop in the next frame if this one was already answered.
bool runPoll(void) {
    int64_t now = pacerNow();
    if (now - lastPoll < PACER_SECOND / 60) return true;
    lastPoll = now;
    pumpEvents();
    presenterShow();
    if (inputTakeEscape()) {
        recorderNote("the user stopped a run with Escape; a replay does not stop it");
        return false;
    }
    if (closeAsked) {
        recorderNote("the window was closed during a run; a replay does not stop it");
        return false;
    }
    return true;
}

void exitSystem(void) {}

const Host windowHost = {heldButtons, mainLoop, waitForVBlank, runPoll, exitSystem};

// A variable that is set but empty counts as no display.
bool displayNamed(void) {
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// A null or unknown name gives the stacked layout.
RenderLayout layoutNamed(const char* name) {
    if (name && std::string(name) == "side") return RenderLayout::Side;
    if (name && std::string(name) == "single") return RenderLayout::Single;
    return RenderLayout::Stacked;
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

// State left by an earlier run is reset before the handlers go in, so a signal that arrives from
// then on is kept. mainLoop may already have closed the recording, so recorderClose has to bear a
// second call.
int runSystem(const Options& options) {
    frame = Frame{};
    closeAsked = minimised = false;
    signalled = 0;
    catchSignals();
    inputReset();
    pacerStart(&pacerSystemClock);
    lastPoll = pacerNow();
    platformStart(&windowHost, options.stepLimit);
    stdoutRouteToConsole();
    int status = pocketbfMain();
    recorderClose();
    return status;
}

} // namespace

// Starts SDL's video and stops it again just to see whether it works; windowRun starts it anew.
bool windowDisplayAvailable(void) {
    if (!displayNamed()) return false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    bool works = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (works) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return works;
}

// Opens SDL, the window and then the recording; a step that fails closes what was opened before it
// and returns 2. Otherwise the result is the system's own status.
int windowRun(const Options& options) {
    if (!displayNamed())
        return fail("no display for the window (DISPLAY and WAYLAND_DISPLAY are not set); "
                    "use --terminal or --script FILE");
    // Must be set before SDL_Init, or SDL may install its own handlers for SIGINT and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0"); // face buttons by position
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
        return fail(std::string("cannot open the window: ") + SDL_GetError());
    std::string reason;
    // A scale of 0 means none was chosen and becomes 2.
    if (!presenterOpen(layoutNamed(options.layout), options.scale ? options.scale : 2, reason)) {
        SDL_Quit();
        return fail("cannot open the window: " + reason);
    }
    if (options.recordFile && !recorderOpen(options.recordFile, reason)) {
        presenterClose();
        SDL_Quit();
        return fail(std::string("cannot write '") + options.recordFile + "': " + reason);
    }
    int status = runSystem(options);
    inputClose();
    presenterClose();
    SDL_Quit();
    return status;
}
