// A session's round trip: random frames go through the interactive session, which records them,
// and the recording replayed headless must show the same screens and the same Program state at
// the same frames. Then the recording is resumed by a session that closes as soon as its replay
// ends: it must show the screens and the state of the recording's end, and its own recording must
// begin with the recording's lines. An odd input's last byte plans the long runs, as the system
// target's does: which polls stop the run (as Escape does) and whether a stop closes the program.
// The highest step limit stands for none: then some poll of every run stops it, as a user stops
// a run that never ends, and the recording alone must end each run of its replay, the run that
// the system starts as it closes among them.
// A close word of 0x8000 or more (beyond any input's frames) closes nothing and asks for one
// rewind instead: after input frame (word & 0xFF) the session goes back to the end of its first
// ((word >> 8) & 0x7F) frames, and carries on with the input's next frames; its recording must
// still replay to the screens it showed, frame for frame.
#include <stdlib.h>
#include <sys/mman.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "hosts/base/state_text.h"
#include "hosts/base/text_file.h"
#include "hosts/headless/dump.h"
#include "hosts/headless/headless.h"
#include "hosts/script/script.h"
#include "hosts/session/session.h"
#include "system/program/state.h"
#include "tests/fuzz/frame_input.h"

namespace {

const uint64_t DUMP_EVERY = 16; // frames between two dumps, and the last frame

FrameInput input;
uint64_t frame = 0; // the input's frame
PollPlan plan;
std::vector<uint64_t> dumpedFrames;

// The session's frames: after a rewind they are numbered from the frames it kept.
uint64_t sessionFrame = 0;
std::map<uint64_t, std::string> sessionDumps; // by the session's frame
std::string exitDump;
std::vector<uint64_t> inputFrameOf; // the input's frame that each session frame held
uint64_t rewindAt = UINT64_MAX, rewindTo = 0;
bool replayEnds = false; // the rewind's replay ends with a frame the input did not give

void check(bool ok, const char* what) {
    if (ok) return;
    fprintf(stderr, "round trip broken: %s\n", what);
    abort();
}

// Both screens and the Program state, labelled as the headless replay labels them.
void dumpScreensAndState(FILE* out, const std::string& label) {
    dumpScreens(out, label.c_str());
    fprintf(out, "=== %s state\n%s", label.c_str(), stateText(systemView()).c_str());
}

// A file of the recorder's, in memory.
std::string memoryFile(const char* name) {
    return "/proc/self/fd/" + std::to_string(memfd_create(name, 0));
}

u32 sampleButtons(void) {
    return frameInputButtons(input, frame);
}
bool mayGoOn(void) {
    return frame < input.closeFrame && frame < input.frameCount && !plan.closing;
}
std::string dumpOf(const std::string& label) {
    char* bytes = nullptr;
    size_t length = 0;
    FILE* out = open_memstream(&bytes, &length);
    dumpScreensAndState(out, label);
    fclose(out);
    std::string text(bytes, length);
    free(bytes);
    return text;
}

uint64_t endFrame(void) {
    if (replayEnds) {
        replayEnds = false;
        return 0;
    }
    if (sessionFrame % DUMP_EVERY == 0 || frame + 1 == input.frameCount)
        sessionDumps[sessionFrame] = dumpOf("frame " + std::to_string(sessionFrame));
    inputFrameOf.push_back(frame);
    sessionFrame++;
    if (frame++ == rewindAt) {
        uint64_t kept = std::min(rewindTo, sessionFrames());
        sessionRewind(kept);
        sessionDumps.erase(sessionDumps.lower_bound(kept), sessionDumps.end());
        inputFrameOf.resize(kept);
        sessionFrame = kept;
        replayEnds = kept > 0;
    }
    return 0;
}
// The recording's `stop` lines replay a stopped run exactly.
RunCheck checkRun(void) {
    if (!pollPlanStops(plan)) return RunCheck::GoOn;
    return plan.closing ? RunCheck::Close : RunCheck::Stop;
}
void end(void) {
    char* bytes = nullptr;
    size_t length = 0;
    FILE* out = open_memstream(&bytes, &length);
    dumpScreens(out, "exit");
    fclose(out);
    exitDump.assign(bytes, length);
    free(bytes);
}
void noEnd(void) {}

const SessionDevice device = {sampleButtons, mayGoOn, endFrame, checkRun, end};

// The file the recorder writes.
const std::string& recordingPath(void) {
    static std::string path = memoryFile("recording");
    return path;
}

std::string recordSession(void) {
    sessionDumps.clear();
    exitDump.clear();
    inputFrameOf.clear();
    sessionFrame = 0;
    replayEnds = false;
    SessionSettings settings;
    settings.stepLimit = input.stepLimit;
    settings.recordFile = recordingPath().c_str();
    std::string message;
    check(sessionPrepare(settings, message), "the recording opens");
    programReset();
    check(sessionRun(device, settings) == 0, "the session ends well");
    check(sessionEnd(0) == 0, "the recording is written");
    std::string dumps;
    for (const auto& [dumped, text] : sessionDumps) {
        dumpedFrames.push_back(dumped);
        dumps += text;
    }
    return dumps + exitDump;
}

// The headless replay's dumps at the dumped frames, and of the end where `exitToo`.
std::string replay(Script& script, bool exitToo) {
    char* bytes = nullptr;
    size_t length = 0;
    HeadlessSettings settings;
    settings.dumpExit = exitToo;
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

// The resuming session: nothing live, the screens and state kept when its replay has ended,
// labelled as the headless replay labels the recording's last frame.
std::string resumedEnd, resumedLabel;
bool resumedMayGoOn(void) {
    return false;
}
u32 noButtons(void) {
    return 0;
}
uint64_t resumedEndFrame(void) {
    char* bytes = nullptr;
    size_t length = 0;
    FILE* out = open_memstream(&bytes, &length);
    dumpScreensAndState(out, resumedLabel);
    fclose(out);
    resumedEnd.assign(bytes, length);
    free(bytes);
    return 0;
}
RunCheck goOn(void) {
    return RunCheck::GoOn;
}

const SessionDevice resumingDevice = {noButtons, resumedMayGoOn, resumedEndFrame, goOn, noEnd};

// The file a resumed session records into.
const std::string& resumedRecordingPath(void) {
    static std::string path = memoryFile("resumed");
    return path;
}

void checkResume(const std::string& text, Script& script) {
    uint64_t end = scriptEndFrame(script);
    if (end == 0) return; // nothing to replay
    // The headless replay's screens and state at the end of the recording's last frame.
    dumpedFrames = {end - 1};
    std::string expected = replay(script, false);
    resumedLabel = "frame " + std::to_string(end - 1);
    SessionSettings settings;
    settings.stepLimit = input.stepLimit;
    settings.recordFile = resumedRecordingPath().c_str();
    settings.resume = &script;
    settings.resumeText = text;
    std::string message, reason, resumedText;
    check(sessionPrepare(settings, message), "the resumed session's recording opens");
    programReset();
    resumedEnd.clear();
    check(sessionRun(resumingDevice, settings) == 0, "the resumed session ends well");
    check(sessionEnd(0) == 0, "the resumed session's recording is written");
    check(resumedEnd == expected, "the resumed session starts where the recording ended");
    check(readTextFile(resumedRecordingPath().c_str(), SCRIPT_FILE_LIMIT, resumedText, reason),
          "the resumed session's recording reads");
    std::string lines = text.substr(0, std::min(text.size(), script.closeAt));
    check(resumedText.compare(0, lines.size(), lines) == 0,
          "the resumed session's recording begins with the recording's lines");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input = frameInputRead(data, size);
    plan = frameInputPollPlan(input);
    if (size >= FRAME_INPUT_HEADER && data[0] == 0xFF && data[1] == 0xFF) {
        input.stepLimit = 0;
        if ((plan.bits & 0xF) == 0) plan.bits |= 1;
    }
    frame = 0;
    dumpedFrames.clear();
    rewindAt = UINT64_MAX;
    if (size >= FRAME_INPUT_HEADER && data[3] >= 0x80 && !(data[2] == 0xFF && data[3] == 0xFF)) {
        input.closeFrame = UINT64_MAX;
        rewindAt = data[2];
        rewindTo = data[3] & 0x7F;
    }
    std::string recorded = recordSession();

    std::string text, reason, error;
    check(readTextFile(recordingPath().c_str(), SCRIPT_FILE_LIMIT, text, reason), "it reads");
    Script script;
    check(scriptParse(text.data(), text.size(), script, error), "it parses");
    check(script.frameCount == sessionFrame, "every frame is in it");
    check(script.closeFrom == sessionFrame, "it closes where the session closed");
    uint64_t at = 0;
    for (const ScriptFrames& frames : script.frames)
        for (uint64_t offset = 0; offset < frames.count; offset++, at++)
            check(scriptFramesButtons(script, frames, offset) == 0 ||
                      scriptFramesButtons(script, frames, offset) ==
                          frameInputButtons(input, inputFrameOf[at]),
                  "its frames hold the buttons of the session");
    check(replay(script, true) == recorded, "the replay shows the same screens, to the end");
    checkResume(text, script);
    return 0;
}
