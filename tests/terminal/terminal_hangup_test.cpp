// The terminal going away under the program (its tmux server, session or pane killed), in the
// menu, during a run and during a paused run: the program ends by itself as a hang-up ends it,
// with its last session finished, and nothing that the pane started is left running. And a
// terminal that takes no output holds the program up without it spinning, and a signal still
// closes it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "tests/terminal/tmux_session.h"

namespace {

const std::chrono::seconds BOUND(10); // generous: this checks that it ends, not how fast

std::string lastLine(std::string text) {
    text.erase(text.find_last_not_of('\n') + 1);
    return text.substr(text.rfind('\n') + 1);
}

bool paneEmptiesWithin(int pane, std::chrono::seconds bound) {
    auto end = std::chrono::steady_clock::now() + bound;
    while (!sessionProcesses(pane).empty()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

TEST(TerminalHangup, TheProgramEndsWhenItsTerminalGoesAway) {
    struct Case {
        const char* name;
        bool run;          // a run that never ends (+[]) goes on
        bool paused;       // and F5 holds it
        const char* kills; // what goes away, as tmux says it
    } cases[] = {
        {"menu", false, false, "kill-server"},
        {"menu-pane", false, false, "kill-pane"},
        {"run", true, false, "kill-server"},
        {"paused-run", true, true, "kill-session"},
    };
    for (const Case& c : cases) {
        Session session(std::string("hangup-") + c.name, 80, 24);
        ASSERT_TRUE(session.waitForText(U"> Edit Code")) << c.name;
        if (c.run) {
            session.keys("a");
            session.text("+[]w");
            ASSERT_TRUE(session.waitForText(U"Running Code :")) << c.name;
        } else { // a session with a button held, which is kept
            session.keys("g");
            ASSERT_TRUE(session.waitForText(U"> Edit Code in Fullscreen")) << c.name;
        }
        if (c.paused) {
            session.keys("F5");
            ASSERT_TRUE(session.waitForText(U"F5 goes on, F6 steps")) << c.name;
        }
        int pane = session.panePid();
        int program = openProcess(session.programPid());
        ASSERT_GE(program, 0) << c.name;
        session.run(c.kills);
        EXPECT_TRUE(endsWithin(program, BOUND)) << c.name << ": still running";
        close(program);
        EXPECT_TRUE(paneEmptiesWithin(pane, BOUND)) << c.name << ": processes left";
        std::string last = readFile(session.dir + "/state/pocketbf/last-session.script");
        EXPECT_EQ(lastLine(last), "close") << c.name << "\n" << last;
    }
}

// The processor time that process pid has used, in clock ticks (/proc/PID/stat: utime, stime).
long cpuTicks(int pid) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long user = 0, system = 0;
    for (int i = 3; i <= 13 && fields >> field; i++) {
    }
    fields >> user >> system;
    return user + system;
}

// Reads what the program writes until text has come (true) or a while has passed.
bool readUntil(int master, const std::string& text) {
    std::string output;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (output.find(text) == std::string::npos) {
        pollfd ready = {master, POLLIN, 0};
        char bytes[4096];
        ssize_t n = poll(&ready, 1, 100) == 1 ? read(master, bytes, sizeof bytes) : 0;
        if (n < 0 || std::chrono::steady_clock::now() > end) return false;
        output.append(bytes, n > 0 ? (size_t)n : 0);
    }
    return true;
}

// pocketbf on a pseudo-terminal of its own.
pid_t startOnAPty(int& master, bool nonBlocking) {
    winsize size = {24, 80, 0, 0};
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        // As another program may leave the terminal's file; the program must not spin on it.
        if (nonBlocking) fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
        execl(POCKETBF, POCKETBF, "--terminal", "--no-autosave", (char*)nullptr);
        _exit(127);
    }
    return pid;
}

// Keys that redraw everything, read by nobody: far more output than the terminal holds, so the
// program's writes find no room.
void fillTheTerminal(int master) {
    for (int i = 0; i < 40; i++) { // moves and Ctrl+L
        if (write(master, i % 2 ? "\x1b[B\x0c" : "\x1b[A\x0c", 4) != 4) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST(TerminalHangup, ATerminalThatTakesNoOutputHoldsTheProgramWithoutSpinning) {
    for (bool nonBlocking : {false, true}) {
        int master;
        pid_t pid = startOnAPty(master, nonBlocking);
        ASSERT_GT(pid, 0);
        int program = openProcess(pid);
        // Its raw mode first: keys typed before it would be thrown away.
        EXPECT_TRUE(readUntil(master, "Edit Code")) << nonBlocking;
        fillTheTerminal(master);
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the writes are held now
        long before = cpuTicks(pid);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // Waiting, not spinning: far less than the second that a busy loop takes.
        EXPECT_LT(cpuTicks(pid) - before, sysconf(_SC_CLK_TCK) / 2) << nonBlocking;
        kill(pid, SIGTERM);
        EXPECT_TRUE(endsWithin(program, BOUND)) << nonBlocking << ": SIGTERM did not end it";
        kill(pid, SIGKILL); // if it did not
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) ? WEXITSTATUS(status) == 128 + SIGTERM
                                      : WTERMSIG(status) == SIGTERM)
            << nonBlocking << " " << status;
        close(program);
        close(master);
    }
}

} // namespace
