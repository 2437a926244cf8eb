// The manners of a terminal program, in tmux: Ctrl+L redraws, the size message stops the keys,
// the exit status says which signal closed the program, every signal that ends it gives the
// terminal back first, and terminals it cannot draw in are refused in one line.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/terminal/tmux_session.h"

namespace {

bool shows(const Rows& rows, const std::u32string& text) {
    for (const Row& row : rows)
        if (row.find(text) != Row::npos) return true;
    return false;
}

// A message that another program writes into the terminal is gone after Ctrl+L, and the screens
// are all there again.
TEST(TerminalManners, CtrlLRedrawsEverything) {
    Session session("redraw", 80, 24);
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    Rows before = session.capture();
    std::ofstream(session.paneTty()) << "\r\nwall: the system goes down at noon\r\n" << std::flush;
    ASSERT_TRUE(session.waitForText(U"the system goes down"));
    session.keys("C-l");
    EXPECT_TRUE(session.waitFor([&](const Rows& shown) { return shown == before; }))
        << shownText(session.capture());
}

// Below 50x16 one line says what is needed and how to quit; keys typed then reach nothing. At
// 50x16 the screens are back, as they were.
TEST(TerminalManners, TheSizeMessageStopsTheKeys) {
    Session session("small", 49, 20);
    ASSERT_TRUE(session.waitForText(U"needs 50x16, has 49x20; Ctrl+C quits"));
    EXPECT_TRUE(shows({session.capture()[10]}, U"Ctrl+C quits")); // the middle row
    session.keys("a");
    session.text("++");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    session.resize(50, 16);
    ASSERT_TRUE(session.waitForText(U"> Edit Code")); // still the menu: "a" did nothing
    session.resize(80, 15);
    ASSERT_TRUE(session.waitForText(U"pocketbf needs a terminal of 50x16; this one is 80x15"));
    session.keys("C-c");
    EXPECT_EQ(session.status(), 130);
    EXPECT_TRUE(modesRestored(session.modes()));
}

// The menu's Exit ends with 0; a close that a signal asked for (the Ctrl+C key stands for SIGINT)
// ends with 128 and the signal's number, during a run too, with the terminal's modes back.
TEST(TerminalManners, TheExitStatusSaysWhatClosedTheProgram) {
    {
        Session session("exit", 80, 24);
        ASSERT_TRUE(session.waitForText(U"> Edit Code"));
        session.keys("Down Down Down Down Down a");
        EXPECT_EQ(session.status(), 0);
        EXPECT_TRUE(modesRestored(session.modes()));
    }
    struct Case {
        const char* name;
        int signal; // 0: the Ctrl+C key
        bool duringARun;
        int status;
    } cases[] = {
        {"ctrl-c", 0, true, 130},
        {"sigint", SIGINT, false, 130},
        {"sigterm", SIGTERM, true, 143},
        {"sighup", SIGHUP, false, 129},
    };
    for (const Case& c : cases) {
        Session session(c.name, 80, 24);
        ASSERT_TRUE(session.waitForText(U"> Edit Code"));
        if (c.duringARun) {
            session.keys("a");
            session.text("+[]w");
            ASSERT_TRUE(session.waitForText(U"Running Code :"));
        }
        if (c.signal)
            kill(session.programPid(), c.signal);
        else
            session.keys("C-c");
        EXPECT_EQ(session.status(), c.status) << c.name;
        EXPECT_TRUE(modesRestored(session.modes())) << c.name;
    }
    // A recording that could not be written is status 1, whatever closed the program.
    Session full("full", 80, 24, "--record /dev/full");
    ASSERT_TRUE(full.waitForText(U"recording stopped"));
    full.keys("C-c");
    EXPECT_EQ(full.status(), 1);
}

// Signals whose default ends the process (SIGQUIT, SIGUSR1, a real-time one) still end it, and
// give the terminal its modes and its own screen back first.
TEST(TerminalManners, EverySignalThatEndsTheProgramRestoresTheTerminal) {
    for (int signal : {SIGQUIT, SIGUSR1, SIGRTMIN + 2}) {
        Session session("signal-" + std::to_string(signal), 80, 24);
        ASSERT_TRUE(session.waitForText(U"> Edit Code"));
        kill(session.programPid(), signal);
        EXPECT_EQ(session.status(), 128 + signal);
        EXPECT_TRUE(modesRestored(session.modes())) << signal;
        EXPECT_TRUE(session.waitFor([](const Rows& shown) { return !shows(shown, U"Edit Code"); }))
            << "still in the program's screen after signal " << signal;
    }
}

// A terminal that cannot move the cursor: one line pointing at --script, and status 2.
TEST(TerminalManners, RefusesTerminalsItCannotDrawIn) {
    struct Case {
        const char* name;
        const char* environment;
        const char32_t* says;
    } cases[] = {
        {"dumb", "TERM=dumb", U"--script FILE"},
        {"no-term", "env -u TERM", U"--script FILE"},
    };
    for (const Case& c : cases) {
        Session session(c.name, 100, 30, "", false, c.environment);
        EXPECT_EQ(session.status(), 2) << c.name;
        Rows shown = session.capture();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].rfind(U"pocketbf: ", 0), 0u) << c.name << "\n" << shownText(shown);
        EXPECT_NE(shown[0].find(c.says), Row::npos) << c.name << "\n" << shownText(shown);
        EXPECT_TRUE(shown.size() < 2 || shown[1].empty()) << c.name << "\n" << shownText(shown);
    }
}

} // namespace
