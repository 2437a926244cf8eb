#include "tests/terminal/tmux_session.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "hosts/base/utf8.h"

namespace {

const std::chrono::seconds PATIENCE(15); // sanitized builds start slowly
// How long the keeper lets the pane's processes end by themselves once the server is gone.
const std::chrono::seconds GRACE(5);

// The session and the state of a process, from /proc/PID/stat ("pid (name) state ppid pgrp
// session ..."; the name may hold anything, so the fields are read after its last parenthesis).
bool processSession(int pid, int& session, char& state) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    size_t name = stat.rfind(')');
    if (name == std::string::npos) return false;
    std::istringstream fields(stat.substr(name + 1));
    int parent, group;
    return (bool)(fields >> state >> parent >> group >> session);
}

// The keeper's work: the server first (the pane's terminal goes away, as the test would have it),
// then a while for the pane's processes to end, SIGKILL for those that have not, and the folder.
void endEverything(const std::string& tmux, int pane, const std::string& dir) {
    system((tmux + "kill-server </dev/null >/dev/null 2>&1").c_str());
    auto end = std::chrono::steady_clock::now() + GRACE;
    while (!sessionProcesses(pane).empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int pid : sessionProcesses(pane))
        kill(pid, SIGKILL); // a session's pid is not used again while it has a process
    system(("rm -rf " + dir).c_str());
}

} // namespace

std::vector<int> sessionProcesses(int leader) {
    std::vector<int> found;
    DIR* processes = opendir("/proc");
    if (!processes) return found;
    while (dirent* entry = readdir(processes)) {
        int pid = atoi(entry->d_name), session;
        char state;
        if (pid > 0 && processSession(pid, session, state) && session == leader && state != 'Z')
            found.push_back(pid);
    }
    closedir(processes);
    return found;
}

int openProcess(int pid) {
    // By the system call: the C library's header of this version lacks C linkage for C++.
    return (int)syscall(SYS_pidfd_open, pid, 0);
}

bool endsWithin(int pidfd, std::chrono::milliseconds patience) {
    pollfd ended = {pidfd, POLLIN, 0};
    return poll(&ended, 1, (int)patience.count()) == 1;
}

std::string quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string runOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

Row decodeUtf8(const std::string& text) {
    Row row;
    for (size_t i = 0; i < text.size();) {
        uint32_t code = 0xFFFD; // a byte that is no UTF-8 stands for itself as this
        int length = utf8Decode(&text[i], text.size() - i, code);
        row += (char32_t)code;
        i += length ? (size_t)length : 1;
    }
    return row;
}

Rows splitRows(const std::string& text) {
    Rows rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        rows.push_back(decodeUtf8(line));
    return rows;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

Screens headless(const std::string& script, const std::string& folder,
                 const std::string& arguments) {
    std::string path = folder + "/replay.script";
    std::ofstream(path) << script << "state\ndump\n";
    std::string output = runOutput(std::string(POCKETBF) + " --script " + path + " " + arguments);
    Rows rows = splitRows(output);
    Screens screens;
    size_t state = output.find(" state\n");
    if (state != std::string::npos)
        screens.state = output.substr(state + 7, output.find("=== ", state) - state - 7);
    for (size_t i = 0; i < rows.size(); i++) {
        if (rows[i].rfind(U"=== ", 0) != 0) continue;
        bool top = rows[i].size() >= 4 && rows[i].substr(rows[i].size() - 4) == U" top";
        Rows& into = top ? screens.top : screens.bottom;
        size_t end = std::min(rows.size(), i + 31);
        into.assign(rows.begin() + (ptrdiff_t)i + 1, rows.begin() + (ptrdiff_t)end);
    }
    return screens;
}

Session::Session(const std::string& name, int columns, int rows, std::string arguments,
                 bool interactiveShell, const std::string& environment) {
    char folder[] = "/tmp/pocketbf-tmux-XXXXXX";
    dir = mkdtemp(folder);
    tmux = "tmux -f /dev/null -L pocketbf-" + std::to_string(getpid()) + "-" + name + " ";
    for (size_t at; (at = arguments.find("DIR")) != std::string::npos;)
        arguments.replace(at, 3, dir);
    // The last session is kept in the test's folder, not the user's.
    std::string program = "XDG_STATE_HOME=" + dir + "/state " + environment + " " +
                          std::string(POCKETBF) + " --terminal " + arguments;
    std::string size = "-x " + std::to_string(columns) + " -y " + std::to_string(rows);
    if (interactiveShell) { // a shell with job control, for Ctrl+Z and fg
        run("new-session -d " + size + " 'bash --norc --noprofile -i'");
        startKeeper();
        keys(quote(program) + " Enter");
        return;
    }
    // No core files from the signals that the tests send.
    std::string after = "ulimit -c 0; " + program + "; echo $? >" + dir + "/status; stty -a >" +
                        dir + "/modes; sleep 600";
    run("new-session -d " + size + " " + quote(after));
    startKeeper();
}

// A keeper that waits for the test to end: its pipe's other end closes with the destructor, or
// with the test's process when that dies (killed at a timeout, crashed), and then it ends
// everything the session started and removes its folder. It is no descendant of the test's
// process (its parent has gone), so ctest's kill of the test's processes at a timeout leaves it;
// it holds none of the test's files but the second pipe, whose end closes when it has done.
void Session::startKeeper() {
    int pane = panePid(), ends[2], finished[2];
    // Not inherited by what the test runs (tmux, shells): the keeper's end closes with the test.
    if (pane <= 0 || pipe2(ends, O_CLOEXEC) != 0) return;
    if (pipe2(finished, O_CLOEXEC) != 0) {
        close(ends[0]);
        close(ends[1]);
        return;
    }
    pid_t child = fork();
    if (child == 0) {
        setsid();
        if (fork() != 0) _exit(0);
        dup2(ends[0], STDIN_FILENO);
        dup2(finished[1], STDOUT_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        closefrom(STDERR_FILENO + 1); // other sessions' pipes too: each keeper sees its own end
        char byte;
        ssize_t n;
        do
            n = read(STDIN_FILENO, &byte, 1);
        while (n > 0 || (n < 0 && errno == EINTR));
        endEverything(tmux, pane, dir);
        _exit(0);
    }
    close(ends[0]);
    close(finished[1]);
    if (child < 0) { // no keeper: the destructor does its work
        close(ends[1]);
        close(finished[0]);
        return;
    }
    waitpid(child, nullptr, 0);
    keeperPipe = ends[1];
    keeperDone = finished[0];
}

Session::~Session() {
    if (keeperDone >= 0) {
        close(keeperPipe);
        char byte;
        ssize_t n;
        do // until the keeper has done and its end closes
            n = read(keeperDone, &byte, 1);
        while (n > 0 || (n < 0 && errno == EINTR));
        close(keeperDone);
        return;
    }
    run("kill-server");
    system(("rm -rf " + dir).c_str());
}

void Session::run(const std::string& command) {
    system((tmux + command + " </dev/null").c_str());
}

void Session::keys(const std::string& keys) {
    run("send-keys " + keys);
}

void Session::text(std::string text) {
    if (text.back() == ';') { // else tmux's separator
        text.pop_back();
        text += "\\;";
    }
    run("send-keys -l -- " + quote(text));
}

void Session::resize(int columns, int rows) {
    run("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

Rows Session::capture() {
    return splitRows(runOutput(tmux + "capture-pane -p"));
}

std::string Session::captureColours() {
    return runOutput(tmux + "capture-pane -p -e");
}

bool Session::waitFor(const std::function<bool(const Rows&)>& check) {
    auto end = std::chrono::steady_clock::now() + PATIENCE;
    while (std::chrono::steady_clock::now() < end) {
        if (check(capture())) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool Session::waitForText(const std::u32string& text) {
    return waitFor([&](const Rows& rows) {
        for (const Row& row : rows)
            if (row.find(text) != Row::npos) return true;
        return false;
    });
}

int Session::status() {
    auto end = std::chrono::steady_clock::now() + PATIENCE;
    while (std::chrono::steady_clock::now() < end) {
        if (!readFile(dir + "/modes").empty()) return atoi(readFile(dir + "/status").c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

std::string Session::modes() {
    return readFile(dir + "/modes");
}

std::string Session::waitForFile(const std::string& name) {
    auto end = std::chrono::steady_clock::now() + PATIENCE;
    while (std::chrono::steady_clock::now() < end) {
        std::string text = readFile(dir + "/" + name);
        if (!text.empty()) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
}

std::string waitForFileWith(const std::string& path, const std::string& text) {
    auto end = std::chrono::steady_clock::now() + PATIENCE;
    std::string held = readFile(path);
    while (held.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        held = readFile(path);
    }
    return held;
}

int Session::panePid() {
    return atoi(runOutput(tmux + "display-message -p '#{pane_pid}'").c_str());
}

int Session::programPid() {
    std::string pane = std::to_string(panePid());
    return atoi(readFile("/proc/" + pane + "/task/" + pane + "/children").c_str());
}

std::string Session::paneTty() {
    std::string tty = runOutput(tmux + "display-message -p '#{pane_tty}'");
    return tty.erase(tty.find_last_not_of('\n') + 1);
}

bool modesRestored(const std::string& modes) {
    std::istringstream words(modes);
    int found = 0;
    for (std::string word; words >> word;)
        found += word == "echo" || word == "icanon" || word == "isig";
    return found == 3;
}

std::string shownText(const Rows& rows) {
    std::string shown;
    for (const Row& row : rows) {
        for (char32_t c : row)
            shown += c < 0x80 ? (char)c : '?';
        shown += '\n';
    }
    return shown;
}
