// The terminal host in a real pseudo-terminal: pocketbf --terminal runs in a tmux session of a
// known size, gets keys, and what tmux shows is compared, cell for cell, with the screens that the
// headless host prints for the same buttons.
#include <gtest/gtest.h>
#include <signal.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/script/script.h"
#include "tests/terminal/tmux_session.h"

namespace {

// The cells of the screen whose frame's top-left corner is at (column, row).
Rows framedCells(const Rows& shown, size_t column, size_t row, size_t width) {
    Rows cells;
    for (size_t r = row + 1; r < row + 31 && r < shown.size(); r++) {
        Row line = shown[r];
        line.resize(std::max(line.size(), column + width + 2), U' ');
        cells.push_back(line.substr(column + 1, width));
    }
    return cells;
}

// The screens tmux shows, found by their frames: the top screen's corner is the first ┌; the
// bottom screen's is a ┬ on the same row (side by side) or on the top frame's last row (stacked).
Screens shownScreens(const Rows& shown) {
    Screens screens;
    for (size_t r = 0; r < shown.size(); r++) {
        size_t c = shown[r].find(U'┌');
        if (c == Row::npos) continue;
        screens.top = framedCells(shown, c, r, 50);
        size_t side = shown[r].find(U'┬', c);
        if (side != Row::npos)
            screens.bottom = framedCells(shown, side, r, 40);
        else if (r + 31 < shown.size() && shown[r + 31].find(U'┬') != Row::npos)
            screens.bottom = framedCells(shown, shown[r + 31].find(U'┬'), r + 31, 40);
        break;
    }
    return screens;
}

// Waits until tmux shows both screens as the headless host prints them for script.
void expectScreens(Session& session, const std::string& script, const std::string& arguments = "") {
    Screens expected = headless(script, session.dir, arguments);
    ASSERT_EQ(expected.top.size(), 30u);
    bool same = session.waitFor([&](const Rows& shown) {
        Screens screens = shownScreens(shown);
        return screens.top == expected.top && screens.bottom == expected.bottom;
    });
    if (same) return;
    FAIL() << "the terminal does not show the headless screens; it shows:\n"
           << shownText(session.capture());
}

// The menu by the arrow keys, the fullscreen editor with letters, command characters and
// Backspace, back to the menu with m, and the fullscreen run with Enter, side by side.
TEST(TerminalTmux, FullscreenEditAndRunSideBySide) {
    Session session("fullscreen", 100, 40);
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    session.keys("Down Down Up a");
    session.text("+++[;-");
    session.keys("BSpace");
    session.text("-]m");
    session.keys("Down Down Enter");
    std::string script = "CDOWN\n-\nCDOWN\n-\nCUP\n-\nA\n-\ntype +++[;-\nL\n-\ntype -]\n"
                         "START\n-\nCDOWN\n-\nCDOWN\n-\nSTART\n- *5\n";
    expectScreens(session, script);
    session.keys("a");
    expectScreens(session, script + "A\n- *5\n");
}

// The split editor with a pasted program (only its command characters count) run with w,
// stacked; then Ctrl+C during the menu ends the program as SIGINT would, with the modes restored.
TEST(TerminalTmux, PastedProgramStackedAndCtrlCInTheMenu) {
    Session session("paste", 60, 70);
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    session.keys("a");
    session.run("set-buffer " + quote("+s++[;\n-]"));
    session.run("paste-buffer -p");
    session.keys("w");
    std::string script = "A\n-\ntype +++[;-]\nR\n- *5\n";
    expectScreens(session, script);
    session.keys("m");
    expectScreens(session, script + "START\n- *5\n");
    session.keys("C-c");
    EXPECT_EQ(session.status(), 130);
    EXPECT_TRUE(modesRestored(session.modes())) << session.modes();
}

// A paste types only in an editor: in the menu it changes nothing, not even with the highlight on
// Exit. Keys pressed after typed commands wait for them: R runs the whole program.
TEST(TerminalTmux, PastesOnlyInAnEditorAndKeysKeepTheirOrder) {
    Session session("paste-menu", 100, 40);
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    session.keys("Down Down Down Down Down");
    ASSERT_TRUE(session.waitForText(U"> Exit"));
    session.run("set-buffer +++");
    session.run("paste-buffer -p");
    EXPECT_TRUE(session.waitForText(U"a paste types only in an editor"));
    session.keys("Up Up Up Up Up");
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    session.keys("a");
    session.text("+++[;-]w"); // in one write: the commands and R come in the same frame
    expectScreens(session, "A\n-\ntype +++[;-]\nR\n- *5\n");
}

// While nothing happens the program sleeps, and the recording still counts the frames that passed.
TEST(TerminalTmux, IdleFramesAreRecorded) {
    Session session("idle", 100, 40, "--record DIR/idle.script");
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    session.keys("Down");
    ASSERT_TRUE(session.waitForText(U"> Edit Code in Fullscreen"));
    session.keys("C-c");
    ASSERT_EQ(session.status(), 130);
    Script script;
    std::string error, text = readFile(session.dir + "/idle.script");
    ASSERT_TRUE(scriptParse(text.data(), text.size(), script, error)) << error;
    uint64_t idle = 0; // the frames before the first button (lines written as they pass)
    for (size_t i = 0; i < script.frames.size() && script.frames[i].buttons == 0; i++)
        idle += script.frames[i].count;
    EXPECT_GE(idle, 100u) << text; // two seconds are 120 frames
    EXPECT_LE(idle, 200u) << text;
}

// Every session is kept as it goes: killed with SIGKILL, it leaves a recording that replays up to
// its last second, and --resume carries on from there with the same screens.
TEST(TerminalTmux, TheLastSessionSurvivesAKillAndResumes) {
    std::string kept;
    {
        Session session("kept", 100, 40);
        ASSERT_TRUE(session.waitForText(U"> Edit Code"));
        session.keys("a");
        session.text("+++[;-]w");
        ASSERT_TRUE(session.waitForText(U"321"));
        session.text("+[]w");
        ASSERT_TRUE(session.waitForText(U"running"));
        session.keys("Escape");
        ASSERT_TRUE(session.waitForText(U"stopped by Esc"));
        // The stopped run's `stop` line written out (within a second), then the program killed.
        kept = waitForFileWith(session.dir + "/state/pocketbf/last-session.script", "stop ");
        kill(session.programPid(), SIGKILL);
        ASSERT_NE(kept.find("stop "), std::string::npos) << kept;
        Session resumed("resumed", 100, 40, "--resume", false,
                        "XDG_STATE_HOME=" + session.dir + "/state");
        expectScreens(resumed, kept);
        resumed.keys("C-c");
        EXPECT_EQ(resumed.status(), 130);
    }
    // What the kill left ends on whole lines, and replays to the same editor.
    EXPECT_EQ(kept.back(), '\n');
    EXPECT_NE(kept.find("\nstop "), std::string::npos);
}

// The files of a state folder's sessions, oldest first.
std::vector<std::string> sessionFiles(const std::string& state) {
    std::string list = runOutput("ls " + state + "/pocketbf/sessions");
    std::vector<std::string> files;
    for (size_t start = 0, end; (end = list.find('\n', start)) != std::string::npos;
         start = end + 1)
        files.push_back(state + "/pocketbf/sessions/" + list.substr(start, end - start));
    return files;
}

// A resumed session killed at any moment (while the replay carries out a stopped run, right after
// the replay, after new frames) leaves the session it resumed byte for byte as it was, and a
// file of its own that begins with all of it and resumes to the same screens, new frames and all.
TEST(TerminalTmux, AResumedSessionKilledAtAnyMomentLosesNothing) {
    Session home("home", 100, 40);
    std::string state = home.dir + "/state", sessions = state + "/pocketbf/sessions";
    // A session killed after a long run that the user stopped (a loop that is not done in closed
    // form, so its replay takes seconds) and more commands typed.
    const std::string old =
        "# pocketbf session: replay it with pocketbf --script FILE\n"
        "A\n-\ntype +[>+<-+]\nR\n# frame 18: the user stopped a run with Escape\n"
        "stop 1500000000\n- *20\ntype >>\n- *30\n";
    runOutput("mkdir -p " + sessions);
    std::string oldPath = sessions + "/20000101-000000-000000-1.script";
    std::ofstream(oldPath) << old;
    Screens expected = headless(old, home.dir);
    struct Moment {
        const char* name;
        std::u32string shows; // what the terminal shows at the moment of the kill
        const char* typed;    // typed first
        const char* code;     // the code the new file resumes to
    };
    const Moment moments[] = {
        {"during the replay", U"resuming", "", "code 10 +[>+<-+]>>"},
        {"right after the replay", U"stopped by Esc", "", "code 10 +[>+<-+]>>"},
        {"after new frames", U"11/999", "<", "code 11 +[>+<-+]>><"},
    };
    for (const Moment& moment : moments) {
        std::vector<std::string> before = sessionFiles(state);
        Session resumed("resumed", 100, 40, "--resume " + oldPath, false,
                        "XDG_STATE_HOME=" + state);
        if (*moment.typed) {
            ASSERT_TRUE(resumed.waitForText(U"stopped by Esc")) << moment.name;
            resumed.text(moment.typed);
        }
        ASSERT_TRUE(resumed.waitForText(moment.shows)) << moment.name;
        // Frames that hold the same buttons are written within a second.
        if (*moment.typed) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        kill(resumed.programPid(), SIGKILL);
        EXPECT_EQ(resumed.status(), 128 + SIGKILL) << moment.name;
        EXPECT_EQ(readFile(oldPath), old) << moment.name;
        std::vector<std::string> after = sessionFiles(state);
        ASSERT_EQ(after.size(), before.size() + 1) << moment.name;
        std::string made = readFile(after.back());
        EXPECT_EQ(made.compare(0, old.size(), old), 0) << moment.name << ":\n" << made;
        Screens screens = headless(made, home.dir);
        EXPECT_NE(screens.state.find(moment.code), std::string::npos) << moment.name << ":\n"
                                                                      << screens.state;
        if (!*moment.typed) {
            EXPECT_EQ(screens.top, expected.top) << moment.name;
            EXPECT_EQ(screens.state, expected.state) << moment.name;
        }
    }
}

// The replay of a run the user stopped after a trillion commands of a loop that never ends is
// carried out at full speed, as the headless replay does it: the editor shows at once. (The time
// goes into the log; a slow machine fails no test.)
TEST(TerminalTmux, AResumedEndlessRunStoppedLateReplaysAtFullSpeed) {
    Session home("home", 100, 40);
    std::string path = home.dir + "/endless.script";
    std::ofstream(path) << "A\n-\ntype +[]\nR\nstop 1305971654656\n- *3\n";
    auto start = std::chrono::steady_clock::now();
    Session resumed("resumed", 100, 40, "--resume " + path);
    ASSERT_TRUE(
        resumed.waitForText(U"ended early after 1,305,971,654,656 commands: stopped by Esc"))
        << shownText(resumed.capture());
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    printf("the resumed session reached the editor in %lld ms\n", (long long)took.count());
    resumed.keys("C-c");
    EXPECT_EQ(resumed.status(), 130);
}

// Two sessions side by side record into files of their own: each resumes to its own work.
TEST(TerminalTmux, TwoSessionsSideBySideEachResumeTheirOwnWork) {
    Session first("first", 100, 40);
    std::string state = first.dir + "/state";
    Session second("second", 100, 40, "", false, "XDG_STATE_HOME=" + state);
    ASSERT_TRUE(first.waitForText(U"> Edit Code"));
    ASSERT_TRUE(second.waitForText(U"> Edit Code"));
    first.keys("a");
    second.keys("a");
    first.text("+++");
    second.text("<<");
    ASSERT_TRUE(first.waitForText(U"3/999"));
    ASSERT_TRUE(second.waitForText(U"2/999"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the recordings' lines written
    kill(first.programPid(), SIGKILL);
    second.keys("C-c");
    EXPECT_EQ(second.status(), 130);
    std::vector<std::string> files = sessionFiles(state);
    ASSERT_EQ(files.size(), 2u);
    std::string codes;
    for (const std::string& file : files) {
        Screens screens = headless(readFile(file), first.dir);
        codes += screens.state.substr(0, screens.state.find('\n') + 1);
        Session resumed("resumed", 100, 40, "--resume " + file, false, "XDG_STATE_HOME=" + state);
        expectScreens(resumed, readFile(file));
    }
    EXPECT_EQ(codes, "code 3 +++\ncode 2 <<\n");
}

// Time under control: paused, a run is held after its first command and F6 lets one command go at
// a time, exactly: three steps leave the output and the count a step limit of three leaves. F7
// goes on until the output shows, F5 to the end.
TEST(TerminalTmux, PauseStepsARunOneCommandAtATime) {
    Session session("steps", 100, 40);
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    session.keys("a");
    session.text("+++[;-]");
    ASSERT_TRUE(session.waitForText(U"7/999")); // every command typed
    session.keys("F5");
    ASSERT_TRUE(session.waitForText(U"F5 goes on, F6 steps"));
    session.keys("w F6"); // R waits for the frame that F6 lets go
    ASSERT_TRUE(session.waitForText(U"paused · 1 command ·"));
    session.keys("F6 F6");
    ASSERT_TRUE(session.waitForText(U"paused · 3 commands ·"));
    session.keys("F7"); // ";" is the fifth command
    ASSERT_TRUE(session.waitForText(U"paused · 5 commands ·"));
    EXPECT_TRUE(session.waitForText(U"│ 3 "));
    session.keys("F7");
    ASSERT_TRUE(session.waitForText(U"paused · 9 commands ·"));
    EXPECT_TRUE(session.waitForText(U"│ 32 "));
    session.keys("F5");
    ASSERT_TRUE(session.waitForText(U"ended after 15 commands"));
    expectScreens(session, "A\n-\ntype +++[;-]\nR\n- *5\n");
}

// Paused in a run, Shift+F6 shows it one command earlier: the count, the output and the tape are
// those of the run stopped after that many commands.
TEST(TerminalTmux, StepBackShowsTheRunOneCommandEarlier) {
    Session session("step-back", 120, 40);
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    session.keys("a");
    session.text("+++[;-]");
    ASSERT_TRUE(session.waitForText(U"7/999"));
    session.keys("F5");
    ASSERT_TRUE(session.waitForText(U"F5 goes on, F6 steps"));
    session.keys("w F6"); // R waits for the frame that F6 lets go
    ASSERT_TRUE(session.waitForText(U"paused · 1 command ·"));
    session.keys("F6 F6 F6 F6");
    ASSERT_TRUE(session.waitForText(U"paused · 5 commands ·"));
    ASSERT_TRUE(session.waitForText(U"│ 3 ")); // the output of ";"
    session.keys("S-F6");
    ASSERT_TRUE(session.waitForText(U"paused · 4 commands ·"));
    // The output window (the top screen's last ten rows; during a run the editor's rows are
    // blank) as the run stopped after four commands left it: the ";" has not printed yet.
    Screens expected = headless("A\n-\ntype +++[;-]\nR\nstop 4\n", session.dir);
    ASSERT_EQ(expected.top.size(), 30u);
    Rows output(expected.top.begin() + 20, expected.top.end());
    EXPECT_TRUE(session.waitFor([&](const Rows& shown) {
        Rows top = shownScreens(shown).top;
        return top.size() == 30 && Rows(top.begin() + 20, top.end()) == output;
    })) << shownText(session.capture());
    EXPECT_NE(expected.state.find("depth 0\n"), std::string::npos) << expected.state;
    session.keys("F2");
    EXPECT_TRUE(session.waitForText(U"depth 0")) << shownText(session.capture());
    EXPECT_TRUE(session.waitForText(U">   0 3")) << shownText(session.capture());
}

// F4 goes back through the session; what is typed then replaces what followed, and the recording,
// cut back, replays to what the terminal shows at its end.
TEST(TerminalTmux, ARewoundSessionRecordsWhatItShows) {
    Session session("rewind", 120, 40, "--record DIR/session.script");
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    session.keys("a");
    session.text("+++");
    ASSERT_TRUE(session.waitForText(U"3/999"));
    session.keys("F4");
    ASSERT_TRUE(session.waitForText(U"2/999")); // back to "++", once the presses stop
    session.text("-<");
    ASSERT_TRUE(session.waitForText(U"4/999"));
    Rows shown = session.capture();
    EXPECT_NE(shownText(shown).find(" ++-<"), std::string::npos) << shownText(shown);
    session.keys("C-c");
    ASSERT_EQ(session.status(), 130);
    std::string replay = runOutput(std::string(POCKETBF) + " --dump-exit --script " + session.dir +
                                   "/session.script");
    std::string expected = runOutput("printf " + quote("A\n-\ntype ++-<\n") + " | " + POCKETBF +
                                     " --dump-exit --script -");
    EXPECT_EQ(replay, expected) << readFile(session.dir + "/session.script");
}

// --code pastes a file's commands into the first editor that opens, not into the menu.
TEST(TerminalTmux, CodeFromAFileGoesIntoTheFirstEditor) {
    char folder[] = "/tmp/pocketbf-code-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    std::string file = std::string(folder) + "/count.b";
    std::ofstream(file) << "count down: +++[;-]\n";
    Session session("code", 100, 40, "--code " + file);
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    session.keys("Down a"); // the fullscreen editor
    ASSERT_TRUE(session.waitForText(U"7/999"));
    session.keys("m Up a w"); // the menu, the split editor, a run
    expectScreens(session, "CDOWN\n-\nA\n-\ntype +++[;-]\nSTART\n-\nCUP\n-\nA\n-\nR\n- *5\n");
    unlink(file.c_str());
    rmdir(folder);
}

// F2 shows the inspector at the common sizes: beside the screens, or in the bottom screen's place;
// its tape, stack and code are those of the `state` the headless host prints for the same frame.
TEST(TerminalTmux, TheInspectorShowsTheStateOfTheFrame) {
    for (auto [columns, rows] : {std::pair{80, 24}, {120, 40}, {150, 40}}) {
        Session session("inspect-" + std::to_string(columns), columns, rows);
        ASSERT_TRUE(session.waitForText(U"> Edit Code"));
        session.keys("a");
        session.text("+++[>+<-]>[");
        ASSERT_TRUE(session.waitForText(U"11/999"));
        session.keys("w F2");
        Screens expected = headless("A\n-\ntype +++[>+<-]>[\nR\n- *5\n", session.dir);
        // The run reached its end (the tape is reset) with the last "[" left open on the stack.
        EXPECT_NE(expected.state.find("pointer 0\ndepth 0\nstack 10\ntape\n"), std::string::npos)
            << expected.state;
        EXPECT_TRUE(session.waitForText(U"pointer 0")) << shownText(session.capture());
        EXPECT_TRUE(session.waitForText(U"depth 0"));
        EXPECT_TRUE(session.waitForText(U">   0 0"));
        EXPECT_TRUE(session.waitForText(U"   0: 10 ["));
        EXPECT_TRUE(session.waitForText(U"code 11/999"));
        session.keys("F2");
        EXPECT_TRUE(session.waitFor([](const Rows& shown) {
            return shownText(shown).find("code 11/") == std::string::npos;
        }));
    }
}

// One screen at a time: Tab shows the other one.
TEST(TerminalTmux, SingleScreenSwapsWithTab) {
    Session session("single", 60, 35);
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    session.keys("a");
    session.text("+;");
    Screens expected = headless("A\n-\ntype +;\n- *5\n", session.dir);
    EXPECT_TRUE(session.waitFor([&](const Rows& shown) {
        Screens screens = shownScreens(shown);
        return screens.top == expected.top && screens.bottom.empty();
    }));
    EXPECT_TRUE(session.waitForText(U"Tab: the bottom screen"));
    session.keys("Tab");
    // The bottom screen alone: its frame is the first one, read here 50 cells wide.
    EXPECT_TRUE(session.waitFor([&](const Rows& shown) {
        Screens screens = shownScreens(shown);
        if (screens.top.size() != 30) return false;
        for (size_t r = 0; r < 30; r++)
            if (screens.top[r].substr(0, 40) != expected.bottom[r]) return false;
        return true;
    }));
    EXPECT_TRUE(session.waitForText(U"Tab: the top screen"));
}

// Escape stops a never-ending run; the editor goes on.
TEST(TerminalTmux, EscapeStopsARun) {
    Session session("escape", 100, 40);
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    session.keys("a");
    session.text("+[]w");
    ASSERT_TRUE(session.waitForText(U"Running Code :"));
    session.keys("Escape");
    session.text("+");
    // The stopped run leaves the tape as it was; the screens are those of a run that ended early.
    expectScreens(session, "A\n-\ntype +[]\nR\n-\ntype +\n- *5\n", "--step-limit 1000");
}

// Ctrl+Z gives the shell the terminal with its own modes; fg brings the screens back.
TEST(TerminalTmux, CtrlZSuspendsAndFgRedraws) {
    Session session("suspend", 100, 40, "", true);
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    session.keys("a");
    session.text("++");
    expectScreens(session, "A\n-\ntype ++\n- *5\n");
    session.keys("C-z");
    ASSERT_TRUE(session.waitForText(U"Stopped"));
    session.keys(quote("stty -a >" + session.dir + "/suspended") + " Enter");
    EXPECT_TRUE(modesRestored(session.waitForFile("suspended")));
    session.keys("fg Enter");
    expectScreens(session, "A\n-\ntype ++\n- *5\n");
    session.text(";"); // keys work again
    expectScreens(session, "A\n-\ntype ++;\n- *5\n");
    session.keys("C-c");
    ASSERT_TRUE(session.waitFor([](const Rows& shown) { return shownScreens(shown).top.empty(); }));
    session.keys(quote("echo $? >" + session.dir + "/status") + " Enter");
    EXPECT_EQ(session.waitForFile("status"), "130\n");
}

// --record: the recorded session, replayed headless, ends with the screens the terminal showed.
TEST(TerminalTmux, RecordingReplaysToTheSameScreens) {
    Session session("record", 100, 40, "--record DIR/session.script");
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    session.keys("a");
    session.text("++[-;]>+<.w");
    std::string script = "A\n-\ntype ++[-;]>+<.\nR\n- *5\n";
    expectScreens(session, script);
    session.keys("C-c");
    ASSERT_EQ(session.status(), 130);
    std::string replay = runOutput(std::string(POCKETBF) + " --dump-exit --script " + session.dir +
                                   "/session.script");
    std::string expected =
        runOutput("printf " + quote(script) + " | " + POCKETBF + " --dump-exit --script -");
    EXPECT_EQ(replay, expected) << readFile(session.dir + "/session.script");
}

// A run stopped with Escape, and one stopped by a close, are noted where they happened in the
// recording, each followed by the `stop` line that makes the replay stop it at the same command.
TEST(TerminalTmux, RecordingStopsRunsStoppedByEscapeAndByAClose) {
    Session session("record-stops", 100, 40, "--record DIR/session.script");
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    session.keys("a");
    session.text("+[]w");
    ASSERT_TRUE(session.waitForText(U"Esc stops")); // the run's status line: it polls
    session.keys("Escape");
    ASSERT_TRUE(session.waitForText(U"stopped by Esc"));
    session.text("w");
    ASSERT_TRUE(session.waitForText(U"Esc stops"));
    session.keys("C-c");
    ASSERT_EQ(session.status(), 130);
    std::string script = readFile(session.dir + "/session.script");
    size_t escape = script.find("the user stopped a run with Escape");
    size_t close = script.find("the program was closed during a run");
    EXPECT_NE(escape, std::string::npos) << script;
    EXPECT_NE(close, std::string::npos) << script;
    EXPECT_LT(escape, close) << script;
    EXPECT_EQ(script.substr(script.size() - 6), "close\n") << script;
    // Both never-ending runs end in the replay, after the commands they carried out.
    std::string replay = runOutput("timeout 20 " + std::string(POCKETBF) + " --script " +
                                   session.dir + "/session.script --dump-exit; echo status=$?");
    EXPECT_NE(replay.find("Running Code :"), std::string::npos);
    EXPECT_EQ(replay.substr(replay.size() - 9), "status=0\n");
    size_t stops = 0;
    for (size_t at = script.find("\nstop "); at != std::string::npos;
         at = script.find("\nstop ", at + 1))
        stops++;
    EXPECT_EQ(stops, 2u) << script;
}

// Closed in the menu with Run Code in Fullscreen highlighted, the program runs the code once as it
// closes; the recording notes that run's stop after the last frame, so its replay ends with no
// step limit, on the fullscreen run the terminal drew last.
TEST(TerminalTmux, RecordingStopsTheRunAtClose) {
    Session session("record-close-run", 120, 40, "--record DIR/session.script");
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    session.keys("a");
    session.text("+[]m");
    session.keys("Down Down");
    ASSERT_TRUE(session.waitForText(U"> Run Code in Fullscreen"));
    session.keys("C-c");
    ASSERT_EQ(session.status(), 130);
    std::string script = readFile(session.dir + "/session.script");
    const std::string ending = "the program was closed during a run\nstop ";
    size_t stop = script.rfind(ending);
    ASSERT_NE(stop, std::string::npos) << script;
    std::string stopLine = script.substr(stop + ending.size() - 5);
    EXPECT_EQ(stopLine.substr(stopLine.find('\n')), "\nclose\n") << script;
    std::string replay = runOutput("timeout 20 " + std::string(POCKETBF) + " --script " +
                                   session.dir + "/session.script --dump-exit; echo status=$?");
    std::string expected =
        runOutput("printf " + quote("A\n-\ntype +[]\nSTART\n-\nCDOWN\n-\nCDOWN\n" + stopLine) +
                  " | " + POCKETBF + " --dump-exit --script -; echo status=$?");
    EXPECT_NE(expected.find("Running Code :"), std::string::npos) << expected;
    EXPECT_EQ(replay.substr(replay.rfind("=== exit top")),
              expected.substr(expected.rfind("=== exit top")));
}

TEST(TerminalHost, NeedsATerminal) {
    std::string output =
        runOutput(std::string(POCKETBF) + " --terminal </dev/null 2>&1; echo status=$?");
    EXPECT_EQ(output.rfind("pocketbf: ", 0), 0u) << output;
    EXPECT_EQ(output.substr(output.find('\n') + 1), "status=2\n") << output;
}

} // namespace
