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
