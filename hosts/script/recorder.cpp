#include "hosts/script/recorder.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "hosts/script/script.h"

namespace {

int fd = -1;
off_t whole = 0;    // the bytes written so far, which end on a whole line
std::string failed; // why the recording stopped: empty while it goes on
uint64_t frame = 0; // the frame in progress
uint32_t pendingButtons = 0;
uint64_t pendingCount = 0; // frames in a row that held pendingButtons, not written yet

void stop(void) {
    close(fd);
    fd = -1;
}

// Writes one line whole. On a failure the file is cut back to the lines before it, so a replay
// reads no torn line, and the recording stops.
void writeLine(const std::string& line) {
    if (fd < 0) return;
    std::string bytes = line + "\n";
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            failed = wrote < 0 ? strerror(errno) : strerror(EIO);
            if (ftruncate(fd, whole) != 0) {
                // The torn line stays; nothing more can be done about it.
            }
            stop();
            return;
        }
        done += (size_t)wrote;
    }
    whole += (off_t)bytes.size();
}

void writePending(void) {
    if (!pendingCount) return;
    std::string line = scriptFrameLine(pendingButtons);
    if (pendingCount > 1) line += " *" + std::to_string(pendingCount);
    writeLine(line);
    pendingCount = 0;
}

} // namespace

bool recorderOpen(const char* path, std::string& reason) {
    fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = strerror(errno);
        return false;
    }
    whole = 0;
    failed.clear();
    frame = 0;
    pendingCount = 0;
    writeLine("# pocketbf session: replay it with pocketbf --script FILE");
    return true;
}

bool recorderActive(void) {
    return fd >= 0;
}

const std::string& recorderFailure(void) {
    return failed;
}

void recorderEndFrame(uint32_t buttons) {
    if (fd < 0) return;
    if (pendingCount && buttons != pendingButtons) writePending();
    if (pendingCount == 100000000) writePending(); // the longest repeat a script takes
    pendingButtons = buttons;
    pendingCount++;
    frame++;
}

void recorderNote(const char* text) {
    if (fd < 0) return;
    writePending();
    writeLine("# frame " + std::to_string(frame) + ": " + text);
}

void recorderStop(uint64_t commands) {
    if (fd < 0) return;
    writePending();
    writeLine("stop " + std::to_string(commands ? commands : 1));
}

void recorderClose(void) {
    if (fd < 0) return;
    writePending();
    writeLine("close");
    if (fd >= 0 && close(fd) != 0) failed = strerror(errno);
    fd = -1;
}
