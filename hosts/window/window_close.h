// How the window's session ends when it is not the window's close button that ends it: a signal
// (SIGINT, SIGTERM, SIGHUP) asks for the close, which the main thread finishes as the close
// button's, unless the display holds it up (a frozen X server answers no request): then, within a
// second of the signal, a watcher thread finishes it in its place. The same when the display goes
// away. The recording is not to be shared between threads, so the main thread says where it is:
// in the session's code (which writes the recording), or away in the window's (a device call, or
// opening and closing the window), where it may wait on the display without end and writes
// nothing of the recording. Whoever finishes the session in its place takes it while it is away,
// and the main thread never comes back.
#pragma once

enum class MainThreadAt { Session, Away, AwayInRun, Finishing };

// The main thread leaves the session's code for the window's.
void closingGoAway(MainThreadAt where);
// The main thread comes back to the session's code; never once another thread is finishing.
void closingComeBack(void);

// Each device call is the window's code: the main thread is away from the session's meanwhile.
template <auto call, MainThreadAt where = MainThreadAt::Away>
auto awayFromSession(auto... arguments) {
    closingGoAway(where);
    struct Back {
        ~Back() { closingComeBack(); }
    } back;
    return call(arguments...);
}

// On the main thread, before the window opens: the signals caught, the watcher started. A close
// asked while the window opens still ends the session cleanly.
void closingStart(void);
// SDL is up (or about to go): a signal wakes its wait with an event.
void closingWakeSdl(bool on);
// The signal that asked for the close first; 0: none.
int closingSignal(void);
// The X server is gone or the window was destroyed: nothing of SDL's can go on, so the session
// is finished here, on any thread (with the status of a signal that asked for the close before,
// if one did).
[[noreturn]] void closingDisplayGone(void);
// The main thread is done with the display and the session: back for good, unless another thread
// is finishing in its place; the watcher ends.
void closingStop(void);
