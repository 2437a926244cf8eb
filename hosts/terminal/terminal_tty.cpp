#include "hosts/terminal/terminal_tty.h"

#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <initializer_list>
#include <string>

namespace {

// Whether the wheel types cursor keys in the alternate screen: asked before it is turned off, so
// that the way out can turn it on again where it was on.
const char ALTERNATE_SCROLL_QUERY[] = "\x1b[?1007$p";
const char ENTER_MODES[] = "\x1b[?1049h" // the alternate screen
                           "\x1b[?25l"   // no cursor
                           "\x1b[?7l"    // no wrap at the right margin
                           "\x1b[?2004h" // bracketed paste
                           "\x1b[?1007l" // the wheel types nothing
                           "\x1b[0m\x1b[2J";
const char KITTY_PUSH[] = "\x1b[>15u"    // report every key, with its releases
                          "\x1b[?1004h"; // focus reports: a lost focus releases every key
const char KITTY_POP[] = "\x1b[?1004l\x1b[<u";
const char LEAVE_MODES[] = "\x1b[?2004l\x1b[?7h\x1b[0m\x1b[?25h\x1b[?1049l";
const char ALTERNATE_SCROLL_ON[] = "\x1b[?1007h";
// On the way out, a terminal that takes no output for this long is given up: the program ends.
const int WAY_OUT_PATIENCE_MS = 1000;

termios savedModes;
volatile sig_atomic_t active = 0; // the program's modes are in force
volatile sig_atomic_t kittyPushed = 0;
// Whether the way out turns alternate scroll on: unless the terminal says it was off, as it is on
// by default in most terminals, which ignore the mode when they do not have it.
volatile sig_atomic_t alternateScroll = 1;
volatile sig_atomic_t closeSignal = 0; // the signal that asked for the close; 0: none
volatile sig_atomic_t suspendRequested = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t resumed = 0;
// The signals the program handles are blocked except while it waits for input, so that one that
// comes just before a wait ends the wait instead of being seen only after it.
sigset_t waitMask;
// Where the output goes: the terminal opened once more, without blocking (see openOutput).
int output = STDOUT_FILENO;

// Whether the terminal takes output again within ms milliseconds (async-signal-safe).
bool roomWithin(int ms) {
    pollfd room = {output, POLLOUT, 0};
    return poll(&room, 1, ms) > 0 && !(room.revents & (POLLHUP | POLLERR | POLLNVAL));
}

// For the modes, in and out (async-signal-safe): a terminal that stops taking output holds the
// program up for a while at most, and a gone one not at all.
void writeAll(const char* bytes, size_t length) {
    while (length) {
        ssize_t n = write(output, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && roomWithin(WAY_OUT_PATIENCE_MS)) continue;
        if (n <= 0) return;
        bytes += n;
        length -= (size_t)n;
    }
}

// The terminal written to without blocking, through a file of the program's own: when the
// terminal stops taking output (its reader stalled), the program waits for room in ppoll, where
// the close signals still reach it, and not in a write with them blocked. Standard output's file
// is shared with the shell and keeps its flags. Where the terminal has no name to open, writes
// block as they do on standard output.
void openOutput(void) {
    const char* name = ttyname(STDOUT_FILENO);
    int fd = name ? open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
    if (fd >= 0) output = fd;
}

// The terminal is gone (hung up, closed, failing): the program is asked to close as a hang-up
// asks it.
bool terminalGone(void) {
    if (!closeSignal) closeSignal = SIGHUP;
    return false;
}

// ttyRead's answer for a terminal that is gone.
ssize_t gone(void) {
    terminalGone();
    return -1;
}

// Waits until the terminal takes output again; false when it is gone, or when a close is asked
// for meanwhile (the rest of the frame is not shown).
bool waitForRoom(void) {
    while (!closeSignal) {
        pollfd room = {output, POLLOUT, 0};
        int ready = ppoll(&room, 1, nullptr, &waitMask);
        if (ready < 0 && errno == EINTR) continue; // a signal: a close ends the loop
        if (ready <= 0 || room.revents & (POLLHUP | POLLERR | POLLNVAL)) return terminalGone();
        return true;
    }
    return false;
}

// Async-signal-safe: write, poll and tcsetattr only.
void restoreModes(void) {
    if (!active) return;
    active = 0;
    if (kittyPushed) writeAll(KITTY_POP, sizeof KITTY_POP - 1);
    writeAll(LEAVE_MODES, sizeof LEAVE_MODES - 1);
    if (alternateScroll) writeAll(ALTERNATE_SCROLL_ON, sizeof ALTERNATE_SCROLL_ON - 1);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedModes);
}

void onClose(int signal) {
    if (!closeSignal) closeSignal = signal;
}
void onSuspend(int) {
    suspendRequested = 1;
}
void onResize(int) {
    resized = 1;
}
void onResume(int) {
    resumed = 1;
}

void onFatal(int signal) {
    restoreModes();
    raise(signal); // the handler was reset on entry: the default action follows
}

void handle(int signal, void (*handler)(int), int flags) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_flags = flags; // no SA_RESTART: a signal ends the input wait at once
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void handleFatal(int signal) {
    struct sigaction old;
    sigaction(signal, nullptr, &old);
    // A handler that is already there (a sanitizer's) keeps its report.
    if (old.sa_handler == SIG_DFL) handle(signal, onFatal, SA_RESETHAND);
}

void rawModes(void) {
    termios raw = savedModes;
    raw.c_iflag &= ~(tcflag_t)(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~(tcflag_t)OPOST;
    // ISIG off: Ctrl+C and Ctrl+Z arrive as keys, as they do under the kitty protocol anyway.
    raw.c_lflag &= ~(tcflag_t)(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~(tcflag_t)(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
}

} // namespace

bool ttyAvailable(void) {
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

void ttyStart(void) {
    tcgetattr(STDIN_FILENO, &savedModes);
    sigset_t handled;
    sigemptyset(&handled);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGWINCH, SIGCONT})
        sigaddset(&handled, signal);
    sigprocmask(SIG_BLOCK, &handled, &waitMask);
    handle(SIGINT, onClose, 0);
    handle(SIGTERM, onClose, 0);
    handle(SIGHUP, onClose, 0);
    handle(SIGTSTP, onSuspend, 0);
    handle(SIGWINCH, onResize, 0);
    handle(SIGCONT, onResume, 0);
    // Every other signal whose default action ends the process gives the terminal back first.
    for (int signal :
         {SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,
          SIGALRM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS})
        handleFatal(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; signal++)
        handleFatal(signal);
    atexit(restoreModes);
    openOutput();
    writeAll(ALTERNATE_SCROLL_QUERY, sizeof ALTERNATE_SCROLL_QUERY - 1);
    ttyEnter();
}

void ttyEnter(void) {
    rawModes();
    writeAll(ENTER_MODES, sizeof ENTER_MODES - 1);
    kittyPushed = 0;
    active = 1;
}

void ttyLeave(void) {
    restoreModes();
}

void ttyFinish(void) {
    restoreModes();
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        handle(signal, SIG_DFL, 0);
    sigprocmask(SIG_SETMASK, &waitMask, nullptr);
}

void ttyPushKittyFlags(void) {
    writeAll(KITTY_PUSH, sizeof KITTY_PUSH - 1);
    kittyPushed = 1;
}

bool ttyWrite(const char* bytes, size_t length) {
    while (length) {
        ssize_t n = write(output, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            if (!waitForRoom()) return false;
            continue;
        }
        if (n <= 0) return terminalGone(); // EIO once the terminal has hung up
        bytes += n;
        length -= (size_t)n;
    }
    return true;
}

ssize_t ttyRead(char* bytes, size_t capacity, long long timeoutNs) {
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    if (timeoutNs < 0) timeoutNs = 0;
    timespec timeout = {(time_t)(timeoutNs / 1000000000), (long)(timeoutNs % 1000000000)};
    int ready = ppoll(&input, 1, timeoutNs == TTY_WAIT_FOREVER ? nullptr : &timeout, &waitMask);
    if (ready < 0 && errno != EINTR) return gone();
    if (ready <= 0) return 0; // nothing came, or a signal ended the wait
    if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) return gone();
    ssize_t n = read(STDIN_FILENO, bytes, capacity);
    if (n < 0) return errno == EINTR || errno == EAGAIN ? 0 : gone();
    // Input was there and is not: the end of the file, unless another reader of the terminal
    // took it first (the terminal still answers).
    termios modes;
    if (n == 0 && tcgetattr(STDIN_FILENO, &modes) != 0) return gone();
    return n;
}

void ttySize(int& columns, int& rows) {
    winsize size;
    memset(&size, 0, sizeof size);
    bool known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col && size.ws_row;
    columns = known ? size.ws_col : 80;
    rows = known ? size.ws_row : 24;
}

void ttySuspend(void) {
    ttyLeave();
    handle(SIGTSTP, SIG_DFL, 0);
    // Stops here until the shell continues the job (a job without a shell to resume it is not
    // stopped: the system drops the signal).
    sigset_t blocked;
    sigprocmask(SIG_SETMASK, &waitMask, &blocked);
    raise(SIGTSTP);
    sigprocmask(SIG_SETMASK, &blocked, nullptr);
    handle(SIGTSTP, onSuspend, 0);
    ttyEnter();
}

bool ttyCloseRequested(void) {
    return closeSignal != 0;
}
int ttyCloseSignal(void) {
    return closeSignal;
}
void ttyRequestClose(int signal) {
    if (!closeSignal) closeSignal = signal;
}

void ttyAlternateScrollWasOn(bool on) {
    alternateScroll = on;
}

const char* ttyRefusal(void) {
    const char* term = getenv("TERM");
    if (!term || !*term)
        return "TERM is not set: no terminal to move the cursor in (use --script FILE or --run "
               "FILE)";
    if (!strcmp(term, "dumb"))
        return "TERM=dumb: this terminal cannot move the cursor (use --script FILE or --run FILE)";
    return nullptr;
}

bool ttyLocaleIsUtf8(void) {
    // The locale the user set, read and then put back: the rest of the program runs in "C".
    setlocale(LC_CTYPE, "");
    bool utf8 = !strcmp(nl_langinfo(CODESET), "UTF-8");
    setlocale(LC_CTYPE, "C");
    return utf8;
}

bool ttyTakeSuspendRequest(void) {
    bool requested = suspendRequested;
    suspendRequested = 0;
    return requested;
}

bool ttyTakeResize(void) {
    bool requested = resized;
    resized = 0;
    return requested;
}

bool ttyTakeResume(void) {
    bool requested = resumed;
    resumed = 0;
    return requested;
}
