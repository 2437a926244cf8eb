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
bool keepText = false; // the text goes to memory too
std::string keptText;  // and this it is

const char HEADER[] = "# pocketbf session: replay it with pocketbf --script FILE";

bool anyOpen(void) {
    return keepText || outputs[RECORD_FILE].fd >= 0 || outputs[RECORD_SESSION].fd >= 0;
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
    if (keepText) keptText += line + "\n";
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

// The frames a line of the recording holds: a frame line one or its repeat ("A+B *12"); a
// `type` line two a command; every other line (a comment, `stop`, `close`) none.
uint64_t framesOfLine(std::string_view line) {
    if (line.empty() || line[0] == '#' || line.starts_with("stop") || line.starts_with("close") ||
        line.starts_with("dump") || line.starts_with("state"))
        return 0;
    if (line.starts_with("type")) {
        uint64_t commands = 0;
        for (char c : line.substr(4))
            commands += c != ' ' && c != '\t';
        return 2 * commands;
    }
    size_t star = line.find(" *");
    return star == std::string_view::npos ? 1 : strtoull(line.data() + star + 2, nullptr, 10);
}

// Where the text of the first `frames` frames ends: the whole lines before the cut (the `stop`
// and comments after the last frame kept among them), and the frames of the line that the cut
// falls into that are kept (0: none) with that line's buttons.
struct Cut {
    size_t whole;
    uint64_t wholeFrames; // the frames of the whole lines
    uint64_t partFrames;
    std::string_view partLine;
};

Cut findCut(const std::string& text, uint64_t frames) {
    uint64_t counted = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        uint64_t held = framesOfLine(line);
        if (held && counted == frames) break;
        if (counted + held > frames) return Cut{at, counted, frames - counted, line};
        if (line.starts_with("close")) break;
        counted += held;
        at = end + 1;
    }
    return Cut{at < text.size() ? at : text.size(), counted, 0, {}};
}

// The part of the line the cut falls into that is kept: a repeated frame line with fewer repeats,
// or a `type` line with the commands of whole frame pairs (a frame with its command's button held
// and one with none), so that a cut inside a pair falls before it.
std::string partLine(Cut& cut) {
    if (cut.partLine.starts_with("type")) {
        std::string commands;
        for (char c : cut.partLine.substr(4))
            if (c != ' ' && c != '\t' && commands.size() < cut.partFrames / 2) commands += c;
        cut.partFrames = 2 * commands.size();
        return commands.empty() ? "" : "type " + commands + "\n";
    }
    if (!cut.partFrames) return "";
    std::string line(cut.partLine.substr(0, cut.partLine.find(" *")));
    if (cut.partFrames > 1) line += " *" + std::to_string(cut.partFrames);
    return line + "\n";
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
        if (keepText) keptText += whole;
    }
    frame = frames;
    pendingCount = 0;
    currentWritten = false;
}

bool recorderActive(void) {
    return outputs[RECORD_FILE].fd >= 0 || outputs[RECORD_SESSION].fd >= 0;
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
    writeLine("stop " + std::to_string(commands));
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

void recorderKeepText(bool keep) {
    if (keep) startRecording(); // with no file open, this is where the recording starts
    keepText = keep;
    keptText.clear();
}

const std::string& recorderText(void) {
    return keptText;
}

uint64_t recorderFrames(void) {
    return frame;
}

const std::string& recorderCutTo(uint64_t frames) {
    if (!anyOpen()) return keptText;
    writePending();
    if (frames > frame) frames = frame;
    Cut cut = findCut(keptText, frames);
    std::string part = partLine(cut);
    // The files hold the same lines after their header, which the memory's text begins without.
    off_t cutBytes = (off_t)cut.whole;
    for (Output& output : outputs) {
        if (output.fd < 0) continue;
        off_t header = (off_t)sizeof HEADER; // its text and its newline
        if (ftruncate(output.fd, header + cutBytes) != 0 ||
            lseek(output.fd, header + cutBytes, SEEK_SET) < 0) {
            output.failed = strerror(errno);
            close(output.fd);
            output.fd = -1;
            continue;
        }
        output.whole = header + cutBytes;
        writeLineTo(output, part);
    }
    keptText.resize(cut.whole);
    keptText += part;
    frame = cut.wholeFrames + cut.partFrames;
    pendingCount = 0;
    currentWritten = false;
    return keptText;
}
