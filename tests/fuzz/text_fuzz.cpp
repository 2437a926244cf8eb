// Any bytes given as a script or a program file give either a valid result or one error line:
// a frame list, or a code buffer holding the commands the editor could have stored. The file
// reader takes them whole or refuses them, as text or by their size.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "hosts/base/text_file.h"
#include "hosts/script/script.h"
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
        for (unsigned char c : error)
            check(c >= 0x20 && c != 0x7F);  // control characters are escaped
        check(error.size() <= 80 + 60 * 4); // of a wrong word, 60 characters at most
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
        check(script.stops[i].frame < script.frameCount && script.stops[i].commands <= INT64_MAX);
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

// The reader gives the file's bytes when they are text within the limit, else says why not.
void checkReader(const std::string& bytes, size_t limit) {
    static int fd = memfd_create("text", 0);
    static std::string path = "/proc/self/fd/" + std::to_string(fd);
    check(ftruncate(fd, 0) == 0 &&
          pwrite(fd, bytes.data(), bytes.size(), 0) == (ssize_t)bytes.size());
    std::string text, reason;
    bool valid = textIsValid(bytes);
    if (readTextFile(path.c_str(), limit, text, reason)) {
        check(valid && bytes.size() <= limit && text == bytes);
        return;
    }
    check(text.empty());
    if (reason == "not a text file")
        check(!valid);
    else
        check(reason.compare(0, 12, "larger than ") == 0 && bytes.size() > limit);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes((const char*)data, size);
    checkReader(bytes, size && data[0] % 2 ? size / 2 : PROGRAM_FILE_LIMIT);
    if (!textIsValid(bytes)) return 0; // the reader refuses it with "not a text file"
    checkScript(bytes);
    checkProgram(bytes);
    return 0;
}
