// A session's round trip: random frames go through the interactive session, which records them,
// and the recording replayed headless must show the same screens and the same Program state at
// the same frames. An odd input's last byte plans the long runs, as the system target's does:
// which polls stop the run (as Escape does) and whether a stop closes the program.
#include <stdlib.h>
#include <sys/mman.h>

#include <string>

#include "hosts/headless/dump.h"
#include "hosts/headless/headless.h"
#include "hosts/script/script.h"
#include "hosts/shared/session.h"
#include "hosts/shared/state_text.h"
#include "hosts/shared/text_file.h"
#include "system/program/state.h"
#include "tests/fuzz/frame_input.h"

namespace {

const uint64_t DUMP_EVERY = 16; // frames between two dumps, and the last frame

FrameInput input;
uint64_t frame = 0;
PollPlan plan;
FILE* sessionDumps = nullptr;
std::vector<uint64_t> dumpedFrames;

void check(bool ok, const char* what) {
    if (ok) return;
    fprintf(stderr, "round trip broken: %s\n", what);
    abort();
}

u32 sampleButtons(void) {
    return frameInputButtons(input, frame);
}
bool mayGoOn(void) {
    return frame < input.closeFrame && frame < input.frameCount && !plan.closing;
}
void endFrame(void) {
    if (frame % DUMP_EVERY == 0 || frame + 1 == input.frameCount) {
        std::string label = "frame " + std::to_string(frame);
        dumpScreens(sessionDumps, label.c_str());
        fprintf(sessionDumps, "=== %s state\n%s", label.c_str(), stateText(systemView()).c_str());
        dumpedFrames.push_back(frame);
    }
    frame++;
}
// The recording's `stop` lines replay a stopped run exactly.
RunCheck checkRun(void) {
    if (!pollPlanStops(plan)) return RunCheck::GoOn;
    return plan.closing ? RunCheck::Close : RunCheck::Stop;
}
void end(void) {}

const SessionDevice device = {sampleButtons, mayGoOn, endFrame, checkRun, end};

// The file the recorder writes, in memory.
const std::string& recordingPath(void) {
    static std::string path = "/proc/self/fd/" + std::to_string(memfd_create("recording", 0));
    return path;
}

std::string recordSession(void) {
    char* bytes = nullptr;
    size_t length = 0;
    sessionDumps = open_memstream(&bytes, &length);
    SessionSettings settings;
    settings.stepLimit = input.stepLimit;
    settings.recordFile = recordingPath().c_str();
    std::string message;
    check(sessionPrepare(settings, message), "the recording opens");
    programReset();
    check(sessionRun(device, settings) == 0, "the session ends well");
    check(sessionEnd(0) == 0, "the recording is written");
    fclose(sessionDumps);
    std::string dumps(bytes, length);
    free(bytes);
    return dumps;
}

std::string replay(Script& script) {
    char* bytes = nullptr;
    size_t length = 0;
    HeadlessSettings settings;
    settings.stepLimit = input.stepLimit;
    settings.out = open_memstream(&bytes, &length);
    script.reports.clear();
    for (uint64_t dumped : dumpedFrames) {
        script.reports.push_back({dumped, ScriptReport::Dump});
        script.reports.push_back({dumped, ScriptReport::State});
    }
    programReset();
    check(headlessRun(script, settings) == 0, "the replay ends well");
    fclose(settings.out);
    std::string dumps(bytes, length);
    free(bytes);
    return dumps;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input = frameInputRead(data, size);
    plan = frameInputPollPlan(input);
    frame = 0;
    dumpedFrames.clear();
    std::string recorded = recordSession();

    std::string text, reason, error;
    check(readTextFile(recordingPath().c_str(), SCRIPT_FILE_LIMIT, text, reason), "it reads");
    Script script;
    check(scriptParse(text.data(), text.size(), script, error), "it parses");
    check(script.frameCount == frame, "every frame is in it");
    check(script.closeFrom == frame, "it closes where the session closed");
    uint64_t at = 0;
    for (const ScriptFrames& frames : script.frames)
        for (uint64_t offset = 0; offset < frames.count; offset++, at++)
            check(scriptFramesButtons(script, frames, offset) == 0 ||
                      scriptFramesButtons(script, frames, offset) == frameInputButtons(input, at),
                  "its frames hold the buttons of the session");
    check(replay(script) == recorded, "the replay shows the same screens");
    return 0;
}
