#include "hosts/base/text_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hosts/base/utf8.h"

namespace {

bool isTextCharacter(uint32_t c) {
    return (c >= 0x20 && c != 0x7F) || c == '\t' || c == '\n' || c == '\r';
}

// Checks text from checked on and returns where the check stopped: at its end, or before a
// character cut off at the end of what has come so far (when more is to come). Sets bad on a
// byte that can begin no text character.
size_t checkText(const std::string& text, size_t checked, bool complete, bool& bad) {
    while (checked < text.size()) {
        uint32_t c;
        size_t left = text.size() - checked;
        int length = utf8Decode(&text[checked], left, c);
        if (length == 0 && !complete && left < UTF8_MAX_BYTES) return checked;
        if (length == 0 || !isTextCharacter(c)) {
            bad = true;
            return checked;
        }
        checked += (size_t)length;
    }
    return checked;
}

std::string limitText(size_t limit) {
    return limit % ((size_t)1 << 20) == 0 ? std::to_string(limit >> 20) + " MiB"
                                          : std::to_string(limit) + " bytes";
}

bool readAll(int fd, size_t limit, std::string& text, std::string& reason) {
    char buffer[65536];
    size_t checked = 0;
    bool bad = false;
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = strerror(errno);
            return false;
        }
        if ((size_t)got > limit - text.size()) {
            reason = "larger than " + limitText(limit);
            return false;
        }
        text.append(buffer, (size_t)got);
        checked = checkText(text, checked, got == 0, bad);
        if (bad) {
            reason = "not a text file";
            return false;
        }
        if (got == 0) return true;
    }
}

// Why path cannot be opened; a link that leads nowhere is named as such.
std::string openFailure(const char* path, int error) {
    struct stat info;
    if (error == ENOENT && lstat(path, &info) == 0 && S_ISLNK(info.st_mode))
        return "a dangling symbolic link";
    return strerror(error);
}

} // namespace

bool textIsValid(const std::string& text) {
    bool bad = false;
    return checkText(text, 0, true, bad) == text.size() && !bad;
}

bool readTextFile(const char* path, size_t limit, std::string& text, std::string& reason) {
    text.clear();
    bool standardInput = strcmp(path, "-") == 0;
    int fd = standardInput ? STDIN_FILENO : open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = openFailure(path, errno);
        return false;
    }
    struct stat info;
    bool ok = true;
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        reason = strerror(EISDIR);
        ok = false;
    }
    if (ok) ok = readAll(fd, limit, text, reason);
    if (!standardInput) close(fd);
    if (!ok) std::string().swap(text); // nothing of a refused file is kept
    return ok;
}
