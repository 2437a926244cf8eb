#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "hosts/script/recorder.h"
#include "hosts/script/script.h"
#include "hosts/session/session.h"
#include "platform/handheld.h"
#include "tests/script_support.h"

namespace {

std::string contents(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Frames whose buttons change every frame, so that each takes a line of its own.
void recordFrames(int count) {
    for (int frame = 0; frame < count; frame++)
        recorderEndFrame(frame % 2 ? KEY_A : KEY_B | KEY_START);
    recorderNote("a note");
    recorderClose();
}

TEST(Recorder, AFailedWriteStopsTheRecordingAndIsReportedAtTheEnd) {
    SessionSettings settings;
    settings.recordFile = "/dev/full";
    std::string message;
    ASSERT_TRUE(sessionPrepare(settings, message)) << message;
    recordFrames(3);
    EXPECT_FALSE(recorderActive());
    EXPECT_EQ(recorderFailure(), "No space left on device");
    EXPECT_EQ(sessionNotice(), "recording stopped: No space left on device");
    testing::internal::CaptureStderr();
    EXPECT_EQ(sessionEnd(0), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "pocketbf: cannot write '/dev/full': No space left on device\n");
}

// A file that cannot grow past a size (as on a full disk) keeps whole lines that replay.
TEST(Recorder, ARecordingThatRunsOutOfRoomEndsOnAWholeLine) {
    char path[] = "/tmp/pocketbf-recorder-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    void (*savedHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string reason;
    bool opened = recorderOpen(path, reason);
    if (opened) recordFrames(50);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedHandler);
    ASSERT_TRUE(opened) << reason;

    std::string text = contents(path);
    unlink(path);
    EXPECT_EQ(recorderFailure(), "File too large");
    EXPECT_LE(text.size(), 100u);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    Script script;
    std::string error;
    EXPECT_TRUE(scriptParse(text.data(), text.size(), script, error)) << error;
    EXPECT_GT(script.frameCount, 0u);
}

TEST(Recorder, AWholeRecordingReplaysItsFrames) {
    char path[] = "/tmp/pocketbf-recorder-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::string reason;
    ASSERT_TRUE(recorderOpen(path, reason)) << reason;
    recordFrames(4);
    EXPECT_EQ(recorderFailure(), "");
    EXPECT_EQ(contents(path), "# pocketbf session: replay it with pocketbf --script FILE\n"
                              "B+START\nA\nB+START\nA\n# frame 4: a note\nclose\n");
    unlink(path);
}

} // namespace

namespace {

// A recording cut back keeps its first frames, in the file as in memory: a repeated frame line
// the cut falls into is shortened, a `stop` stays with its frame, and what followed the cut goes.
TEST(Recorder, CutsBackToTheFramesKept) {
    const struct {
        const char* lines; // after the header
        uint64_t frames;   // kept
        const char* kept;
        uint64_t framesKept;
    } cases[] = {
        {"A\n- *10\nB\n", 5, "A\n- *4\n", 5},       {"A\n- *10\nB\n", 11, "A\n- *10\n", 11},
        {"A\nstop 7\n- *3\n", 1, "A\nstop 7\n", 1}, {"A\n# frame 1: a note\nstop 7\nB\n", 0, "", 0},
        {"A\n- *3\n", 9, "A\n- *3\n", 4},    // no more than it has
        {"type +-+\nA\n", 3, "type +\n", 2}, // a type line by whole pairs of frames
    };
    for (const auto& c : cases) {
        char path[] = "/tmp/pocketbf-cut-XXXXXX";
        int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        close(fd);
        std::string reason;
        ASSERT_TRUE(recorderOpen(path, reason)) << reason;
        recorderKeepText(true);
        std::string lines = c.lines;
        recorderContinue(lines, parseScript(lines).frameCount);
        EXPECT_EQ(recorderCutTo(c.frames), c.kept) << c.lines << c.frames;
        EXPECT_EQ(recorderFrames(), c.framesKept) << c.lines << c.frames;
        recorderClose();
        recorderKeepText(false);
        EXPECT_EQ(contents(path), "# pocketbf session: replay it with pocketbf --script FILE\n" +
                                      std::string(c.kept) + "close\n")
            << c.lines << c.frames;
        unlink(path);
    }
}

} // namespace
