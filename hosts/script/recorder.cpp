#include "hosts/script/recorder.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <chrono>

#include "hosts/script/script.h"

namespace {

// One file the recording goes to.
struct Output {
    int fd = -1;
    off_t whole = 0;    // the bytes written so far, which end on a whole line
    std::string failed; // why it stopped: empty while it goes on
};

Output outputs[2];  // by RecordFile
uint64_t frame = 0; // the frame in progress
uint32_t pendingButtons = 0;
uint64_t pendingCount = 0;   // frames in a row that held pendingButtons, not written yet
bool currentWritten = false; // the frame in progress has its line already
std::chrono::steady_clock::time_point lastWrite;

const char HEADER[] = "# pocketbf session: replay it with pocketbf --script FILE";

bool anyOpen(void) {
    return outputs[RECORD_FILE].fd >= 0 || outputs[RECORD_SESSION].fd >= 0;
}

// Writes one line whole. On a failure the file is cut back to the lines before it, so a replay
// reads no torn line, and the recording stops there.
void writeLineTo(Output& output, const std::string& bytes) {
    if (output.fd < 0) return;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = write(output.fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            output.failed = wrote < 0 ? strerror(errno) : strerror(EIO);
            if (ftruncate(output.fd, output.whole) != 0) {
                // The torn line stays; nothing more can be done about it.
            }
            close(output.fd);
            output.fd = -1;
            return;
        }
        done += (size_t)wrote;
    }
    output.whole += (off_t)bytes.size();
}

void writeLine(const std::string& line) {
    for (Output& output : outputs)
        writeLineTo(output, line + "\n");
    lastWrite = std::chrono::steady_clock::now();
}

void writePending(void) {
    if (!pendingCount) return;
    std::string line = scriptFrameLine(pendingButtons);
    if (pendingCount > 1) line += " *" + std::to_string(pendingCount);
    writeLine(line);
    pendingCount = 0;
}

// A new recording: from frame 0, nothing pending.
void startRecording(void) {
    if (anyOpen()) return;
    frame = 0;
    pendingCount = 0;
    currentWritten = false;
}

bool opened(RecordFile which, int fd, std::string& reason) {
    if (fd < 0) {
        reason = strerror(errno);
        return false;
    }
    startRecording();
    outputs[which] = Output{fd, 0, ""};
    writeLineTo(outputs[which], std::string(HEADER) + "\n");
    return true;
}

} // namespace

bool recorderOpen(const char* path, std::string& reason) {
    return opened(RECORD_FILE, open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666), reason);
}

void recorderOpenSession(int fd) {
    std::string reason;
    opened(RECORD_SESSION, fd, reason);
}

void recorderContinue(const std::string& lines, uint64_t frames) {
    if (!anyOpen()) return;
    // A recording's own header is the one the files begin with already.
    std::string header = std::string(HEADER) + "\n";
    size_t from = lines.compare(0, header.size(), header) == 0 ? header.size() : 0;
    if (from < lines.size()) {
        std::string whole = lines.substr(from);
        if (whole.back() != '\n') whole += '\n';
        for (Output& output : outputs)
            writeLineTo(output, whole);
    }
    frame = frames;
    pendingCount = 0;
    currentWritten = false;
}

bool recorderActive(void) {
    return anyOpen();
}

const std::string& recorderFailure(RecordFile which) {
    return outputs[which].failed;
}

void recorderEndFrame(uint32_t buttons) {
    if (!anyOpen()) return;
    frame++;
    if (currentWritten) {
        currentWritten = false;
        return;
    }
    if (pendingCount && buttons != pendingButtons) writePending();
    if (pendingCount == 100000000) writePending(); // the longest repeat a script takes
    pendingButtons = buttons;
    pendingCount++;
    // Frames in a row that hold the same buttons are one line, written within a second.
    if (std::chrono::steady_clock::now() - lastWrite >= std::chrono::seconds(1)) writePending();
}

void recorderWriteFrame(uint32_t buttons) {
    if (!anyOpen() || currentWritten) return;
    writePending();
    writeLine(scriptFrameLine(buttons));
    currentWritten = true;
}

void recorderNote(const char* text) {
    if (!anyOpen()) return;
    writePending();
    writeLine("# frame " + std::to_string(frame) + ": " + text);
}

void recorderStop(uint64_t commands) {
    if (!anyOpen()) return;
    writePending();
    writeLine("stop " + std::to_string(commands ? commands : 1));
}

void recorderClose(void) {
    if (!anyOpen()) return;
    writePending();
    writeLine("close");
    for (Output& output : outputs) {
        if (output.fd >= 0 && close(output.fd) != 0) output.failed = strerror(errno);
        output.fd = -1;
    }
}
