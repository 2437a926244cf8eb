/*
 * Runs one program file without a screen: the text is filtered into the code buffer, the platform
 * is started with a host that never interferes, and one of two executors runs the code. A file
 * that can't be read or doesn't fit ends with 2 before the platform starts.
 */
#include "batch.h"

#include <string>

#include "../interpreter/interpreter.h"
#include "../shell/state.h"
#include "command_buttons.h"
#include "host.h"
#include "text_file.h"

namespace {

u32 noButtons(void) {
    return 0;
}
bool keepRunning(void) {
    return true;
}
void nothing(void) {}

} // namespace

const Host batchHost = {noButtons, keepRunning, nothing, keepRunning, nothing};

size_t batchLoadProgram(const std::string& text) {
    programReset();
    size_t count = 0;
    for (char c : text) {
        if (!commandButton((unsigned char)c)) continue;
        // Counting goes on past the capacity so that the caller can report the full number;
        // exactly CODE_CAPACITY commands still fit.
        if (count < CODE_CAPACITY) program.code[count] = c;
        count++;
    }
    if (count > CODE_CAPACITY) {
        // Drops the commands already stored.
        programReset();
        return count;
    }
    program.codeLength = (s32)count;
    return count;
}

int batchRun(const char* path, uint64_t stepLimit, bool plainExecutor) {
    std::string text, reason;
    if (!readTextFile(path, text, reason)) {
        fprintf(stderr, "pocketbf: cannot read program '%s': %s\n", path, reason.c_str());
        return 2;
    }
    size_t count = batchLoadProgram(text);
    if (count > CODE_CAPACITY) {
        fprintf(stderr, "pocketbf: program '%s' holds %zu commands; at most %d fit\n", path, count,
                (int)CODE_CAPACITY);
        return 2;
    }
    platformStart(&batchHost, stepLimit);
    if (plainExecutor) {
        runCodePlain();
    } else {
        runCode();
    }
    fflush(stdout);
    return 0;
}
