// Any bytes given as a script or a program file give either a valid result or one error line:
// a frame list, or a code buffer holding the commands the editor could have stored.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "hosts/script/script.h"
#include "hosts/shared/text_file.h"
#include "system/program/state.h"
#include "system/system.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

void checkScript(const std::string& text) {
    Script script;
    std::string error;
    if (!scriptParse(text.data(), text.size(), script, error)) {
        check(error.compare(0, 12, "script line ") == 0);
        check(error.find('\n') == std::string::npos);
        return;
    }
    uint64_t frames = 0;
    for (const ScriptFrames& run : script.frames) {
        check(run.count >= 1 && run.count <= 100000000);
        frames += run.count;
    }
    check(frames == script.frameCount);
    for (const ScriptReport& report : script.reports)
        check(report.frame < script.frameCount);
    for (size_t i = 0; i < script.stops.size(); i++) {
        check(script.stops[i].frame < script.frameCount && script.stops[i].commands >= 1);
        check(i == 0 || script.stops[i - 1].frame < script.stops[i].frame);
    }
}

// The code buffer holds the text's commands in order, then NUL to its end; too many: nothing.
void checkProgram(const std::string& text) {
    size_t count = systemLoadCode(text.data(), text.size());
    std::string commands;
    for (char c : text)
        if (c && strchr("+-><;[.]", c)) commands += c;
    check(count == commands.size());
    size_t stored = count > CODE_CAPACITY ? 0 : count;
    check((size_t)program.codeLength == stored);
    check(std::string(program.code, stored) == commands.substr(0, stored));
    for (int i = (int)stored; i < CODE_SIZE; i++)
        check(program.code[i] == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes((const char*)data, size);
    if (!textIsValid(bytes)) return 0; // the reader refuses it with "not a text file"
    checkScript(bytes);
    checkProgram(bytes);
    return 0;
}
