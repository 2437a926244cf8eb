// pocketbf --terminal on a pseudo-terminal whose far end plays a terminal that speaks the kitty
// keyboard protocol: it answers the start-up queries, sends key presses and releases, and checks
// what the program asks of it and gives back on the way out.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

class FakeTerminal {
  public:
    explicit FakeTerminal(const std::string& record) {
        winsize size = {40, 100, 0, 0};
        pid = forkpty(&fd, nullptr, nullptr, &size);
        if (pid == 0) {
            rlimit noCore = {0, 0}; // no core file from the SIGQUIT sent below
            setrlimit(RLIMIT_CORE, &noCore);
            setenv("TERM", "xterm-256color", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            if (record.empty())
                execl(POCKETBF, POCKETBF, "--terminal", "--no-autosave", (char*)nullptr);
            else
                execl(POCKETBF, POCKETBF, "--terminal", "--no-autosave", "--record", record.c_str(),
                      (char*)nullptr);
            _exit(127);
        }
    }
    ~FakeTerminal() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) { // a test that failed half-way
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(fd);
    }

    // Reads what the program writes until `text` has come (true) or a while has passed.
    bool readUntil(const std::string& text, size_t from = 0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (output.find(text, from) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end || !readSome(100)) return false;
        }
        return true;
    }
    bool readSome(int timeoutMs) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return true;
        char bytes[65536];
        ssize_t n = read(fd, bytes, sizeof bytes);
        if (n <= 0) return false; // the program has ended
        output.append(bytes, (size_t)n);
        return true;
    }
    void signal(int number) { kill(pid, number); }
    void send(const std::string& bytes) {
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    }
    void hold(const std::string& press, const std::string& release, int ms) {
        send(press);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        send(release);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    int exitStatus() {
        while (readSome(100)) {
        }
        int status = -1;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string output;

  private:
    int fd = -1;
    pid_t pid = -1;
};

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string runOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    for (size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    if (pipe) pclose(pipe);
    return output;
}

// The wheel types no cursor keys while the program runs: the alternate scroll mode is asked for
// before it is turned off, and comes back on the way out (a signal's way too) unless the terminal
// said that it was off (most terminals have it on, and those without it ignore it).
TEST(TerminalMouse, AlternateScrollIsOffAndComesBackAsItWas) {
    struct Case {
        int state;        // what the terminal answers for the mode; -1: no answer
        const char* stop; // how the program ends
        bool restored;
    } cases[] = {{1, "\x03", true},
                 {2, "\x03", false},
                 {0, "\x03", false},
                 {-1, "\x03", true},
                 {1, "quit", true}};
    for (const Case& c : cases) {
        FakeTerminal terminal("");
        ASSERT_TRUE(terminal.readUntil("\x1b[c"));
        size_t query = terminal.output.find("\x1b[?1007$p");
        ASSERT_NE(query, std::string::npos);
        EXPECT_LT(query, terminal.output.find("\x1b[?1007l"));
        std::string answer = "\x1b[?1007;" + std::to_string(c.state) + "$y";
        terminal.send((c.state >= 0 ? answer : "") + "\x1b[?62;22c");
        ASSERT_TRUE(terminal.readUntil("Edit Code"));
        size_t running = terminal.output.size();
        if (std::string(c.stop) == "quit")
            terminal.signal(SIGQUIT);
        else
            terminal.send(c.stop);
        EXPECT_EQ(terminal.exitStatus(), std::string(c.stop) == "quit" ? 128 + SIGQUIT : 130);
        size_t left = terminal.output.find("\x1b[?1049l", running);
        ASSERT_NE(left, std::string::npos);
        EXPECT_EQ(terminal.output.find("\x1b[?1007h", left) != std::string::npos, c.restored)
            << c.state << " " << c.stop;
    }
}

// Held keys hold their buttons for as long as they are down, and count once, as on the handheld.
TEST(TerminalKitty, PressAndReleaseHoldTheButtonsAndTheFlagsComeBack) {
    char folder[] = "/tmp/pocketbf-kitty-XXXXXX";
    std::string dir = mkdtemp(folder);
    std::string record = dir + "/session.script";
    FakeTerminal terminal(record);
    ASSERT_TRUE(terminal.readUntil("\x1b[c"));
    terminal.send("\x1b[?0u\x1b[?2026;2$y\x1b[?62;22c"); // kitty, synchronized output, ready
    size_t pushed = terminal.output.size();
    ASSERT_TRUE(terminal.readUntil("\x1b[>15u"));
    ASSERT_TRUE(terminal.readUntil("\x1b[?u", pushed)); // which flags took
    terminal.send("\x1b[?15u");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    terminal.hold("\x1b[97u", "\x1b[97;1:3u", 150);      // a: A, the editor opens
    terminal.hold("\x1b[61:43;2u", "\x1b[61;1:3u", 300); // shift and =: +, held
    terminal.send("\x1b[115u\x1b[115;1:3u");             // s pressed and released at once
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    terminal.send("\x1b[99;5u"); // Ctrl+C
    EXPECT_EQ(terminal.exitStatus(), 130);

    EXPECT_NE(terminal.output.find("\x1b[?2026h"), std::string::npos);
    size_t popped = terminal.output.rfind("\x1b[<u");
    ASSERT_NE(popped, std::string::npos);
    EXPECT_LT(popped, terminal.output.rfind("\x1b[?1049l")); // before leaving the screen

    // Held for many frames, yet stored once: the replay's editor shows "+-".
    std::string session = readFile(record);
    EXPECT_NE(session.find("\nA *"), std::string::npos) << session;
    std::string replay = runOutput(std::string(POCKETBF) + " --dump-exit --script " + record);
    EXPECT_NE(replay.find("\n +-  "), std::string::npos) << replay;
    system(("rm -rf " + dir).c_str());
}

} // namespace
