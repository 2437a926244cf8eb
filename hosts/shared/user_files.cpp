/*
 * Builds the paths of the user's files and writes a file under a temporary name first, so that its
 * own name never stands for half the content. The environment is read at each call, and no folder
 * is created here.
 */
#include "hosts/shared/user_files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace {

// A base folder from `variable`, or from HOME and `fallback`; a relative path counts as unset.
std::string baseFolder(const char* variable, const char* fallback) {
    const char* base = getenv(variable);
    if (base && base[0] == '/') return base;
    const char* home = getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/" + fallback;
    return "";
}

} // namespace

std::string userStatePath(const char* name) {
    std::string base = baseFolder("XDG_STATE_HOME", ".local/state");
    return base.empty() ? base : base + "/pocketbf/" + name;
}

std::string userLastSessionPath(void) {
    return userStatePath("last-session.script");
}

std::string userNewFileName(const char* extension) {
    char stamp[64];
    time_t now = time(nullptr);
    strftime(stamp, sizeof stamp, "pocketbf-%Y%m%d-%H%M%S", localtime(&now));
    std::string name = std::string(stamp) + extension;
    // A second file within the same second finds the plain name taken and tries -2, then -3; the
    // stamp stays the same throughout.
    for (int n = 2; access(name.c_str(), F_OK) == 0; n++)
        name = std::string(stamp) + "-" + std::to_string(n) + extension;
    return name;
}

bool userWriteFile(const std::string& path, const char* bytes, size_t length, std::string& reason) {
    // In the same folder as path, because rename cannot move a file across file systems.
    std::string temporary = path + ".partial";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool written = fd >= 0;
    for (size_t done = 0; written && done < length;) {
        ssize_t n = write(fd, bytes + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        // A write may take fewer bytes than asked, so the loop goes on from `done`; a result of 0
        // counts as failure, which keeps it from spinning.
        written = n > 0;
        if (written) done += (size_t)n;
    }
    if (written && close(fd) != 0) written = false, fd = -1;
    if (written && rename(temporary.c_str(), path.c_str()) == 0) return true;
    reason = strerror(errno ? errno : EIO);
    if (fd >= 0) close(fd);
    unlink(temporary.c_str());
    return false;
}
