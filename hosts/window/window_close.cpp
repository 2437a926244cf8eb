#include "hosts/window/window_close.h"

#include <SDL.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

#include "hosts/script/recorder.h"
#include "hosts/session/session.h"
#include "platform/run_control.h"

namespace {

volatile sig_atomic_t signalled = 0; // the signal that asked for the close first (0: none)
int signalPipe[2] = {-1, -1};        // the handler's byte wakes the watcher, which wakes SDL's wait
SDL_Thread* watcher = nullptr;
std::mutex wakeLock;
bool wakeWithEvents = false; // SDL is up: a signal wakes its wait with an event
pthread_t mainThread;

std::atomic<MainThreadAt> mainThreadIs{MainThreadAt::Away};
const auto FINISH_IN_PLACE_AFTER = std::chrono::milliseconds(900); // the close within a second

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

// Takes the session from the main thread, which must be away from the session's code (false while
// it is not); `was` says where it was. A thread that comes second waits for the end.
bool takeTheSession(MainThreadAt& was) {
    was = mainThreadIs.load();
    if (was == MainThreadAt::Finishing) waitForTheEnd();
    if (was == MainThreadAt::Session) return false;
    if (mainThreadIs.compare_exchange_strong(was, MainThreadAt::Finishing)) return true;
    if (was == MainThreadAt::Finishing) waitForTheEnd();
    return false;
}

// Finishes the session in the main thread's place, which it has taken: the recording ends as a
// close ends it (a run going on was polled and its frame written: it is stopped where it is,
// noted as the session notes a close during a run), and the process with status (1 for a
// recording that failed).
[[noreturn]] void finishInPlace(MainThreadAt was, int status) {
    if (was == MainThreadAt::AwayInRun) {
        recorderNote("the program was closed during a run");
        recorderEndFrame(0); // the run's frame has its line already: this only ends it
        recorderStop(aptRunCommands());
    }
    recorderClose();
    status = sessionEnd(status);
    fflush(stdout);
    _exit(status);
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
        MainThreadAt was = MainThreadAt::Session;
        if (takeTheSession(was)) finishInPlace(was, 128 + signalled);
        deadline = Clock::now() + std::chrono::milliseconds(10); // it is about to go away
    }
}

} // namespace

// The main thread leaves the session's code for the window's.
void closingGoAway(MainThreadAt where) {
    mainThreadIs.store(where);
}

// The main thread comes back to the session's code; never once another thread is finishing.
void closingComeBack(void) {
    MainThreadAt was = mainThreadIs.load();
    while (was != MainThreadAt::Finishing &&
           !mainThreadIs.compare_exchange_weak(was, MainThreadAt::Session)) {
    }
    if (was == MainThreadAt::Finishing) waitForTheEnd();
}

// The X server is gone or the window was destroyed: nothing of SDL's can go on, so the session is
// finished here (with the status of a signal that asked for the close before, if one did).
void closingDisplayGone(void) {
    MainThreadAt was = MainThreadAt::Session;
    if (pthread_equal(pthread_self(), mainThread)) {
        // The main thread is in the window's code, inside Xlib, not in the recording.
        was = mainThreadIs.exchange(MainThreadAt::Finishing);
        if (was == MainThreadAt::Finishing) waitForTheEnd();
    } else {
        while (!takeTheSession(was))
            SDL_Delay(1);
    }
    fprintf(stderr, "pocketbf: the display went away\n");
    finishInPlace(was, signalled ? 128 + signalled : 129);
}

void closingWakeSdl(bool on) {
    std::lock_guard<std::mutex> lock(wakeLock);
    wakeWithEvents = on;
}

void closingStart(void) {
    mainThread = pthread_self();
    closingGoAway(MainThreadAt::Away);
    signalled = 0;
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
void closingStop(void) {
    closingComeBack();
    if (!watcher) return;
    char byte = 0; // the watcher's last byte
    while (write(signalPipe[1], &byte, 1) < 0 && errno == EAGAIN)
        SDL_Delay(1);
    SDL_WaitThread(watcher, nullptr);
    watcher = nullptr;
}

int closingSignal(void) {
    return signalled;
}
