#include "hosts/script/recorder.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "hosts/script/script.h"

namespace {

FILE* file = nullptr;
uint64_t frame = 0; // the frame in progress
uint32_t pendingButtons = 0;
uint64_t pendingCount = 0; // frames in a row that held pendingButtons, not written yet

void writePending(void) {
    if (!pendingCount) return;
    std::string line = scriptFrameLine(pendingButtons);
    if (pendingCount > 1) line += " *" + std::to_string(pendingCount);
    fprintf(file, "%s\n", line.c_str());
    pendingCount = 0;
}

} // namespace

bool recorderOpen(const char* path, std::string& reason) {
    file = fopen(path, "w");
    if (!file) {
        reason = strerror(errno);
        return false;
    }
    fprintf(file, "# pocketbf session: replay it with pocketbf --script FILE\n");
    frame = 0;
    pendingCount = 0;
    return true;
}

bool recorderActive(void) {
    return file != nullptr;
}

void recorderEndFrame(uint32_t buttons) {
    if (!file) return;
    if (pendingCount && buttons != pendingButtons) writePending();
    if (pendingCount == 100000000) writePending(); // the longest repeat a script takes
    pendingButtons = buttons;
    pendingCount++;
    frame++;
}

void recorderNote(const char* text) {
    if (!file) return;
    writePending();
    fprintf(file, "# frame %llu: %s\n", (unsigned long long)frame, text);
}

void recorderStop(uint64_t commands) {
    if (!file) return;
    writePending();
    fprintf(file, "stop %llu\n", (unsigned long long)(commands ? commands : 1));
}

void recorderClose(void) {
    if (!file) return;
    writePending();
    fprintf(file, "close\n");
    fclose(file);
    file = nullptr;
}
