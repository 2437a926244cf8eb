/*
 * Loads a file or standard input whole and accepts it only if all of it passes the text check. A
 * directory is turned away before the reading, the text is checked after it, and the first step
 * that fails sets the reason.
 */
#include "hosts/shared/text_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/utf8.h"

namespace {

bool readAll(int fd, std::string& text, std::string& reason) {
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0) {
            // A signal came before any byte was read: no failure, so the read is tried again.
            if (errno == EINTR) continue;
            reason = strerror(errno);
            return false;
        }
        text.append(buffer, (size_t)got);
    }
}

} // namespace

bool textIsValid(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        uint32_t c;
        int length = utf8Decode(&text[i], text.size() - i, c);
        // Going on with a length of 0 would leave i where it is and loop for ever.
        if (length == 0) return false;
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return false;
        i += (size_t)length;
    }
    return true;
}

bool readTextFile(const char* path, std::string& text, std::string& reason) {
    text.clear();
    bool standardInput = strcmp(path, "-") == 0;
    int fd = standardInput ? STDIN_FILENO : open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = strerror(errno);
        return false;
    }
    struct stat info;
    bool ok = true;
    // Opening a directory for reading succeeds, so it has to be recognised here.
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        reason = strerror(EISDIR);
        ok = false;
    }
    if (ok) ok = readAll(fd, text, reason);
    if (!standardInput) close(fd);
    if (ok && !textIsValid(text)) {
        reason = "not a text file";
        ok = false;
    }
    return ok;
}
