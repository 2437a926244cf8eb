// Any bytes given as a script or a program file give either a valid result or one error line.
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "../../platform/script.h"
#include "../../platform/text_file.h"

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
    for (uint64_t dump : script.dumps)
        check(dump < script.frameCount);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes((const char*)data, size);
    if (!textIsValid(bytes)) return 0; // the reader refuses it with "not a text file"
    checkScript(bytes);
    return 0;
}
