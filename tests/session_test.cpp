#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "hosts/base/user_files.h"
#include "hosts/headless/headless.h"
#include "hosts/script/script.h"
#include "hosts/session/paste.h"
#include "hosts/session/session.h"
#include "hosts/session/session_files.h"
#include "platform/console.h"
#include "platform/run_control.h"
#include "system/interpreter/interpreter.h"
#include "system/program/state.h"
#include "system/system.h"
#include "tests/script_support.h"

namespace {

// A device that holds the given buttons frame after frame, then asks to close, and keeps the
// screens of the first frame it is shown.
struct FakeDevice {
    std::vector<u32> frames;
    size_t next = 0;
    bool shown = false;
    Screen firstShown[2];
    int progressCalls = 0;
    SystemScreen up = SYSTEM_SCREEN_MENU; // when the last frame ended
    bool pasteTypes = false;              // and whether a paste would type then
    Screen lastShown[2];                  // the screens shown as the system ended
    size_t rewindAt = SIZE_MAX;           // the frame after which the session goes back
    uint64_t rewindTo = 0;                // to the end of so many frames
    size_t framesEnded = 0;
};

FakeDevice fake;

u32 sampleButtons(void) {
    return fake.next < fake.frames.size() ? fake.frames[fake.next++] : 0;
}
bool mayGoOn(void) {
    return fake.next < fake.frames.size() || !fake.shown;
}
uint64_t endFrame(void) {
    if (fake.framesEnded++ == fake.rewindAt) sessionRewind(fake.rewindTo);
    fake.up = systemView().screen;
    fake.pasteTypes = pasteTargetNow().editorShows;
    if (fake.shown) return 0;
    fake.shown = true;
    fake.firstShown[GFX_TOP] = consoleScreen(GFX_TOP);
    fake.firstShown[GFX_BOTTOM] = consoleScreen(GFX_BOTTOM);
    return 0;
}
// Runs go on until the close, as the hosts' do.
RunCheck checkRun(void) {
    return mayGoOn() ? RunCheck::GoOn : RunCheck::Close;
}
void end(void) {
    fake.lastShown[GFX_TOP] = consoleScreen(GFX_TOP);
    fake.lastShown[GFX_BOTTOM] = consoleScreen(GFX_BOTTOM);
}

const SessionDevice device = {sampleButtons, mayGoOn, endFrame, checkRun, end};

// Runs a fresh session: the resumed script (of resumeText) first, if any, then `live` frames.
void runSession(std::vector<u32> live, const Script* resume, const char* record = nullptr,
                const std::string& resumeText = "", bool keepSession = false,
                size_t rewindAt = SIZE_MAX, uint64_t rewindTo = 0) {
    programReset();
    lastRun = LastRun{};
    fake = FakeDevice{};
    fake.frames = std::move(live);
    fake.rewindAt = rewindAt;
    fake.rewindTo = rewindTo;
    SessionSettings settings;
    settings.resume = resume;
    settings.resumeText = resumeText;
    settings.recordFile = record;
    settings.keepSession = keepSession;
    std::string message;
    ASSERT_TRUE(sessionPrepare(settings, message)) << message;
    FILE* realStdout = stdout; // the session routes standard output to the consoles
    sessionEnd(sessionRun(device, settings));
    stdout = realStdout;
}

std::string readWhole(const char* path) {
    std::string text;
    FILE* file = fopen(path, "r");
    if (!file) return text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    fclose(file);
    return text;
}

// Replays script headless from a fresh Program state; the screens it ends on.
void replayHeadless(const Script& script, Screen (&screens)[2]) {
    programReset();
    lastRun = LastRun{};
    FILE* realStdout = stdout;
    headlessRun(script, HeadlessSettings{});
    stdout = realStdout;
    screens[GFX_TOP] = consoleScreen(GFX_TOP);
    screens[GFX_BOTTOM] = consoleScreen(GFX_BOTTOM);
}

bool sameScreens(const Screen (&a)[2], const Screen (&b)[2]) {
    return memcmp(&a, &b, sizeof a) == 0;
}

// The view says which screen is up, as each screen sets it when it is entered: a paste and --code
// go by it, never by the screens' text.
TEST(SessionView, SaysWhichScreenIsUp) {
    const struct {
        const char* name;
        std::vector<u32> frames;
        SystemScreen up; // when the last frame has ended
        bool pasteTypes;
    } cases[] = {
        {"the menu", {0}, SYSTEM_SCREEN_MENU, false},
        {"the split editor", {KEY_A, 0}, SYSTEM_SCREEN_SPLIT_EDITOR, true},
        {"the fullscreen editor", {KEY_DOWN, 0, KEY_A, 0}, SYSTEM_SCREEN_FULLSCREEN_EDITOR, true},
        {"the fullscreen run",
         {KEY_DOWN, 0, KEY_DOWN, 0, KEY_A, 0},
         SYSTEM_SCREEN_FULLSCREEN_RUN,
         false},
        {"back in the menu", {KEY_A, 0, KEY_START, 0}, SYSTEM_SCREEN_MENU, false},
    };
    for (const auto& c : cases) {
        runSession(c.frames, nullptr);
        EXPECT_EQ(fake.up, c.up) << c.name;
        EXPECT_EQ(fake.pasteTypes, c.pasteTypes) << c.name;
    }
}

// A resumed session starts where the recorded one ended: with the code, the tape, the loop stack
// and both screens as a replay of the recording leaves them, its runs stopped where it says, and
// nothing of what came after its close.
TEST(SessionResume, StartsWhereTheRecordingEnded) {
    Script script =
        parseScript("A\n-\ntype ++[>+<-]>;\nR\n-\ntype [+[]\nR\nstop 1001\n- *3\nclose\nB\n");
    Screen replayed[2];
    replayHeadless(script, replayed);
    ProgramState afterReplay = program;
    EXPECT_EQ(lastRun.result.commands, 1001u);

    runSession({}, &script);
    ASSERT_TRUE(fake.shown);
    EXPECT_TRUE(sameScreens(replayed, fake.firstShown));
    EXPECT_EQ(memcmp(&afterReplay, &program, sizeof program), 0);
    EXPECT_EQ(lastRun.result.commands, 1001u);
    // Stopped at its poll, as the stop key stopped it, and by the user: not by the close.
    EXPECT_EQ(systemView().runEnd, SYSTEM_RUN_STOPPED);
    EXPECT_TRUE(sessionStoppedByUser());
    Script stoppedAtOnce = parseScript("A\n-\ntype +[]\nR\nstop 0\n-\nclose\n");
    replayHeadless(stoppedAtOnce, replayed);
    afterReplay = program;
    runSession({}, &stoppedAtOnce);
    EXPECT_TRUE(sameScreens(replayed, fake.firstShown));
    EXPECT_EQ(memcmp(&afterReplay, &program, sizeof program), 0);
    EXPECT_EQ(systemView().runEnd, SYSTEM_RUN_STOPPED);
    EXPECT_EQ(systemView().runCommands, 0u);
    Script closedInTheRun = parseScript("A\n-\ntype +[]\nR\nstop 500\nclose\n");
    runSession({}, &closedInTheRun);
    EXPECT_EQ(systemView().runEnd, SYSTEM_RUN_STOPPED);
    EXPECT_EQ(systemView().runCommands, 500u);
    EXPECT_FALSE(sessionStoppedByUser());
}

// The new recording begins with the resumed one's lines, its close left out, and the frames that
// follow come after them.
TEST(SessionResume, RecordsTheReplayedFramesThenTheNewOnes) {
    const std::string resumed = "A\n-\ntype +[]\nR\nstop 500\n- *2\n";
    Script script = parseScript(resumed + "close\nB\n");
    char path[] = "/tmp/pocketbf-session-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    runSession({KEY_B, 0, KEY_B}, &script, path, resumed + "close\nB\n");
    std::string text = readWhole(path);
    unlink(path);
    EXPECT_EQ(text.find(resumed), text.find('\n') + 1) << text; // after the header
    Script recorded = parseScript(text);
    std::vector<u32> expected = framesOf(script);
    expected.resize(script.closeFrom);
    expected.insert(expected.end(), {KEY_B, 0, KEY_B});
    std::vector<u32> got = framesOf(recorded);
    got.resize(expected.size());
    EXPECT_EQ(got, expected) << text;
    ASSERT_EQ(recorded.stops.size(), 1u) << text;
    EXPECT_EQ(recorded.stops[0], script.stops[0]);
}

// +[] in the split editor, Start for the menu, the highlight down twice, then the close: the
// recording of that session.
std::string recordTheRunAtClose(void) {
    char path[] = "/tmp/pocketbf-session-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    if (fd < 0) return "";
    close(fd);
    runSession({KEY_A, 0, KEY_A, 0, KEY_LEFT, 0, KEY_RIGHT, 0, KEY_START, 0, KEY_DOWN, 0, KEY_DOWN},
               nullptr, path);
    std::string text = readWhole(path);
    unlink(path);
    return text;
}

// The recording ends with the run at close's note and its stop after the commands it carried
// out, and replays headless to the screens shown last and to the Program state left.
void expectTheRunAtCloseReplayed(const std::string& text) {
    ProgramState live = program;
    std::string ending = "# frame 13: the program was closed during a run\nstop " +
                         std::to_string(systemView().runCommands) + "\nclose\n";
    ASSERT_GE(text.size(), ending.size());
    ASSERT_EQ(text.substr(text.size() - ending.size()), ending) << text;
    Screen shown[2] = {fake.lastShown[GFX_TOP], fake.lastShown[GFX_BOTTOM]};
    Screen replayed[2];
    replayHeadless(parseScript(text), replayed);
    EXPECT_TRUE(sameScreens(replayed, shown));
    EXPECT_EQ(memcmp(&live, &program, sizeof program), 0) << text;
}

// Closed in the menu with Run Code in Fullscreen highlighted, the system runs the code once as it
// closes. That run is stopped at its first poll and noted after the last frame, so that the
// recording replays to its end with no step limit and to the screens shown last.
TEST(SessionRecording, NotesTheRunAtClose) {
    std::string text = recordTheRunAtClose();
    EXPECT_EQ(systemView().runEnd, SYSTEM_RUN_STOPPED);
    expectTheRunAtCloseReplayed(text);
}

// A run stopped at a poll before its first command (here the run at close, at a breakpoint on
// the code's first command) is recorded as `stop 0`, and its replay carries out none of it.
TEST(SessionRecording, NotesARunStoppedBeforeItsFirstCommand) {
    aptSetBreakpoint(0, true);
    std::string text = recordTheRunAtClose();
    aptClearBreakpoints();
    EXPECT_EQ(systemView().runCommands, 0u);
    expectTheRunAtCloseReplayed(text);
    EXPECT_EQ(lastRun.result.commands, 0u);
}

// Gone back to the end of an earlier frame, the session carries on from there: what follows
// replaces what followed, and the recording, cut back, replays to the screens shown at the end.
// The frames: the split editor, +++, a run of the code (R), the code removed (L L L), then -.
TEST(SessionRewind, CarriesOnFromTheFrameGoneBackTo) {
    const std::vector<u32> frames = {KEY_A, 0, KEY_A, 0, KEY_A, 0, KEY_A, 0, KEY_R, 0, 0, 0,
                                     KEY_L, 0, KEY_L, 0, KEY_L, 0, KEY_B, 0, KEY_Y, 0};
    const struct {
        size_t after;  // the frames ended when the rewind comes
        uint64_t kept; // the frames it keeps
        const char* code;
    } cases[] = {
        {18, 6, "++<"},   // at "++": what follows the B is typed into it
        {18, 10, "+++<"}, // after the run
        {12, 3, "-<"},    // at "+": the L's take it off
        {20, 20, "-"},    // the Y's frame itself goes
        {20, 21, "-<"},   // every frame kept: nothing changes
    };
    for (const auto& c : cases) {
        char path[] = "/tmp/pocketbf-rewind-XXXXXX";
        int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        close(fd);
        runSession(frames, nullptr, path, "", false, c.after, c.kept);
        EXPECT_STREQ(systemView().code, c.code) << c.after << " " << c.kept;
        std::string text = readWhole(path);
        unlink(path);
        Screen shown[2] = {fake.lastShown[GFX_TOP], fake.lastShown[GFX_BOTTOM]};
        Screen replayed[2];
        replayHeadless(parseScript(text), replayed);
        EXPECT_TRUE(sameScreens(replayed, shown)) << text;
    }
}

} // namespace

namespace {

// The sessions' folder in a state folder of its own.
struct StateFolder {
    std::string path;
    StateFolder() {
        char folder[] = "/tmp/pocketbf-state-XXXXXX";
        path = mkdtemp(folder);
        setenv("XDG_STATE_HOME", path.c_str(), 1);
    }
    ~StateFolder() {
        std::string command = "rm -rf " + path;
        EXPECT_EQ(system(command.c_str()), 0);
        unsetenv("XDG_STATE_HOME");
    }
};

void makeFile(const std::string& path) {
    FILE* file = fopen(path.c_str(), "w");
    ASSERT_TRUE(file) << path;
    fclose(file);
}

// A new session's file is the newest, the last session's link leads to it, and of the older files
// beyond the newest twenty only those that no session uses and that none resumes are removed.
TEST(SessionFiles, KeepTheNewestAndThoseInUse) {
    StateFolder state;
    std::string folder = state.path + "/pocketbf/sessions", path, reason;
    ASSERT_TRUE(userMakeFolderFor(folder + "/", reason)) << reason;
    std::vector<std::string> old; // older than any new session
    for (int i = 0; i < 24; i++) {
        old.push_back(folder + "/20000101-0000" + std::to_string(10 + i) + "-000000-1.script");
        makeFile(old.back());
    }
    std::string resumed = old[0], inUse = old[1]; // the oldest two
    int held = open(inUse.c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0); // as the session that records into it holds it
    EXPECT_TRUE(sessionFileInUse(inUse));
    EXPECT_FALSE(sessionFileInUse(resumed));
    // Named as --resume may name it: by a link.
    std::string link = state.path + "/resumed.script";
    ASSERT_EQ(symlink(resumed.c_str(), link.c_str()), 0);
    int fd = sessionFileCreate(link, path, reason);
    ASSERT_GE(fd, 0) << reason;
    EXPECT_TRUE(sessionFileInUse(path));
    std::vector<std::string> kept = sessionFilesList();
    std::vector<std::string> expected = {path};
    expected.insert(expected.end(), old.rbegin(), old.rbegin() + 19); // the newest 20 in all
    expected.insert(expected.end(), {inUse, resumed});
    EXPECT_EQ(kept, expected);
    char target[4096];
    ssize_t length =
        readlink((state.path + "/pocketbf/last-session.script").c_str(), target, sizeof target - 1);
    ASSERT_GT(length, 0);
    EXPECT_EQ(std::string(target, (size_t)length), "sessions/" + path.substr(folder.size() + 1));
    close(fd);
    close(held);
    EXPECT_FALSE(sessionFileInUse(path));
}

// A session in which no button was held leaves no file: the last session's link still leads to the
// one before it, which --resume takes.
TEST(SessionFiles, ASessionWithNoButtonHeldLeavesNoFile) {
    StateFolder state;
    runSession({KEY_A, 0, KEY_B}, nullptr, nullptr, "", true);
    std::vector<std::string> kept = sessionFilesList();
    ASSERT_EQ(kept.size(), 1u);
    runSession({0, 0, 0}, nullptr, nullptr, "", true);
    EXPECT_EQ(sessionFilesList(), kept);
    char target[4096];
    ssize_t length =
        readlink((state.path + "/pocketbf/last-session.script").c_str(), target, sizeof target - 1);
    ASSERT_GT(length, 0);
    EXPECT_EQ(std::string(target, (size_t)length),
              "sessions/" + kept[0].substr(kept[0].rfind('/') + 1));
}

} // namespace
