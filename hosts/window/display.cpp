/*
 * Finds a usable video driver by letting a forked child start SDL and report through a pipe, while
 * the parent waits against a deadline and kills a child that stays silent. A second pipe collects
 * the child's standard error, whose first line explains a failed start. The outcome is kept for
 * the rest of the process. Apart from that, a caller's start function can be run in this process
 * with standard error diverted to a temporary file and handed back as text.
 */
#include "hosts/window/display.h"

#include <SDL.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

const int PROBE_MILLISECONDS = 1500; // a display that has not answered by then counts as dead

// A variable set to nothing counts as unset.
const char* environment(const char* name) {
    const char* value = getenv(name);
    return value && *value ? value : nullptr;
}

// The drivers to try, in SDL's own order, and what they stand for in a message.
struct Candidates {
    std::string drivers; // as SDL_VIDEODRIVER takes them: "x11,wayland"
    std::string what;    // "the display ':1' (DISPLAY)"
};

Candidates candidates(void) {
    Candidates c;
    if (const char* named = environment("SDL_VIDEODRIVER")) {
        c.drivers = named;
        c.what = std::string("the video driver '") + named + "' (SDL_VIDEODRIVER)";
        return c;
    }
    if (const char* x11 = environment("DISPLAY")) {
        c.drivers = "x11";
        c.what = std::string("the display '") + x11 + "' (DISPLAY)";
    }
    if (const char* wayland = environment("WAYLAND_DISPLAY")) {
        c.drivers += c.drivers.empty() ? "wayland" : ",wayland";
        c.what += std::string(c.what.empty() ? "" : " nor ") + "the Wayland display '" + wayland +
                  "' (WAYLAND_DISPLAY)";
    }
    return c;
}

// In the child: starts SDL's video on the candidates and writes the driver that started, or
// "-" and SDL's error, to fd.
[[noreturn]] void probe(const std::string& drivers, int fd) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    // Otherwise SDL would turn SIGINT and SIGTERM into quit events, which nothing in the child
    // reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::string answer;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        answer = SDL_GetCurrentVideoDriver();
    else
        answer = std::string("-") + SDL_GetError();
    ssize_t written = write(fd, answer.data(), answer.size());
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which are the
    // parent's to run and flush.
    _exit(written == (ssize_t)answer.size() ? 0 : 1);
}

// The monotonic clock keeps deadlines right when the system time is changed.
int64_t millisecondsNow(void) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// Reads from fd until it closes or the deadline passes; false at the deadline.
bool readUntil(int fd, int64_t deadline, std::string& text) {
    char buffer[512];
    while (true) {
        // Worked out anew each round, so neither an interrupted poll nor text arriving in pieces
        // extends the wait.
        int64_t left = deadline - millisecondsNow();
        if (left <= 0) return false;
        pollfd wait = {fd, POLLIN, 0};
        int ready = poll(&wait, 1, (int)left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return true;
        text.append(buffer, (size_t)got);
    }
}

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

DisplayFound tryDisplay(void) {
    Candidates c = candidates();
    if (c.drivers.empty())
        return {false, "", "no display (DISPLAY and WAYLAND_DISPLAY are not set)"};
    int answer[2], said[2];
    if (pipe2(answer, O_CLOEXEC) != 0) return {false, "", std::string("pipe: ") + strerror(errno)};
    if (pipe2(said, O_CLOEXEC) != 0) {
        close(answer[0]);
        close(answer[1]);
        return {false, "", std::string("pipe: ") + strerror(errno)};
    }
    fflush(stderr);
    pid_t child = fork();
    if (child == 0) {
        dup2(said[1], 2); // what the libraries print while they try
        probe(c.drivers, answer[1]);
    }
    // The parent's copies of the write ends must go, or the pipes would never report their end and
    // each read would last until its deadline.
    close(answer[1]);
    close(said[1]);
    std::string driver, noise;
    int64_t deadline = millisecondsNow() + PROBE_MILLISECONDS;
    bool answered = child > 0 && readUntil(answer[0], deadline, driver);
    // This has to come before waitpid, which would otherwise wait on a hung child without limit.
    if (child > 0 && !answered) kill(child, SIGKILL);
    if (child > 0) {
        readUntil(said[0], millisecondsNow() + 100, noise);
        waitpid(child, nullptr, 0);
    }
    close(answer[0]);
    close(said[0]);
    if (child < 0) return {false, "", std::string("fork: ") + strerror(errno)};
    if (!answered) return {false, "", c.what + " does not answer"};
    // A child that died before writing leaves an empty answer, which counts as a failure too.
    if (driver.empty() || driver[0] == '-') {
        std::string detail = firstLine(noise);
        if (!detail.empty() && detail.back() == '.') detail.pop_back();
        return {false, "", "cannot open " + c.what + (detail.empty() ? "" : ": " + detail)};
    }
    return {true, driver, ""};
}

} // namespace

const DisplayFound& displayFind(void) {
    static const DisplayFound found = tryDisplay();
    return found;
}

bool displayStartQuietly(bool (*start)(void* data), void* data, std::string& said) {
    fflush(stderr);
    FILE* held = tmpfile();
    // Without a temporary file or a saved descriptor, start still runs, its output goes to the
    // usual place and said stays empty.
    int saved = held ? dup(2) : -1;
    if (saved >= 0) dup2(fileno(held), 2);
    bool started = start(data);
    said.clear();
    if (saved < 0) return started;
    // Text still buffered must reach the file before descriptor 2 points back at the old target.
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    char buffer[512];
    // Descriptor 2 shared this file's offset, so the output left it at the end.
    rewind(held);
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, held)) > 0)
        said.append(buffer, got);
    fclose(held);
    return started;
}
