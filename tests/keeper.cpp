// test_keeper [--kill PID]... WATCHED [COMMAND [ARGUMENT]...]: ends what a test started once the
// test's process WATCHED has ended, however it ended: by itself, or killed with SIGKILL (as ctest
// kills a test at its timeout, with every process descended from it). Each PID given with --kill
// then gets SIGCONT and SIGTERM, and SIGKILL if it has not ended within three seconds; then
// COMMAND runs (a tmux kill-server, a folder removed).
//
// It returns at once, the watch set up. The process that watches is no descendant of the test (its
// parent has gone), so ctest's kill of the test's processes leaves it; it holds none of the test's
// files, so nothing waits for it to close them. The processes are named by pidfds, opened before
// this returns: a pid used again by another process is never signalled.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <vector>

namespace {

const std::chrono::seconds GRACE(3); // for a process to end after SIGTERM

int usage() {
    fprintf(stderr, "usage: test_keeper [--kill PID]... WATCHED [COMMAND [ARGUMENT]...]\n");
    return 2;
}

// By the system calls: the C library's header of this version lacks C linkage for C++.
int openProcess(const char* pid) {
    char* end;
    long number = strtol(pid, &end, 10);
    if (*pid == '\0' || *end != '\0' || number <= 0) return -2;
    return (int)syscall(SYS_pidfd_open, (pid_t)number, 0);
}

void signalProcess(int pidfd, int signal) {
    syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0);
}

bool ended(int pidfd, int milliseconds) {
    pollfd process = {pidfd, POLLIN, 0};
    int n;
    do
        n = poll(&process, 1, milliseconds);
    while (n < 0 && errno == EINTR);
    return n != 0;
}

// Standard input, output and error on /dev/null, and every other file closed but those kept.
void letGoOfFiles(const std::set<int>& kept) {
    int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; fd++)
        dup2(null, fd);
    std::vector<int> open;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(fds))
            if (entry->d_name[0] != '.') open.push_back(atoi(entry->d_name));
        closedir(fds);
    }
    for (int fd : open)
        if (fd > 2 && !kept.count(fd)) close(fd); // the directory's own fd is closed already
}

// Waits for the watched process (-1: none, it has gone), then ends the others and runs command.
void keep(int watched, const std::vector<int>& killed, char** command) {
    if (watched >= 0) ended(watched, -1);
    for (int pidfd : killed) {
        signalProcess(pidfd, SIGCONT); // a stopped process (a frozen X server) takes SIGTERM
        signalProcess(pidfd, SIGTERM);
    }
    auto end = std::chrono::steady_clock::now() + GRACE;
    for (int pidfd : killed) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (!ended(pidfd, (int)std::max<long>(0, left.count()))) signalProcess(pidfd, SIGKILL);
    }
    if (command[0]) execvp(command[0], command);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> killed;
    int at = 1;
    for (; at + 1 < argc && strcmp(argv[at], "--kill") == 0; at += 2) {
        int pidfd = openProcess(argv[at + 1]);
        if (pidfd == -2) return usage();
        if (pidfd >= 0) killed.push_back(pidfd); // else it has gone already
    }
    if (at >= argc) return usage();
    int watched = openProcess(argv[at]);
    if (watched == -2) return usage();
    char** command = argv + at + 1;
    if (watched < 0) { // gone already: its things are ended now
        keep(-1, killed, command);
        return 0;
    }

    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return 1;
    pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        setsid(); // no signal to the test's process group or terminal reaches the watcher
        if (fork() != 0) _exit(0);
        std::set<int> kept(killed.begin(), killed.end());
        kept.insert({watched, ready[1]});
        letGoOfFiles(kept);
        char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        close(ready[1]);
        keep(watched, killed, command);
        _exit(0);
    }
    close(ready[1]);
    waitpid(child, nullptr, 0);
    char byte;
    ssize_t n;
    do
        n = read(ready[0], &byte, 1);
    while (n < 0 && errno == EINTR);
    if (n != 1) {
        fprintf(stderr, "test_keeper: the watcher did not start\n");
        return 1;
    }
    return 0;
}
