// The terminal host in a real pseudo-terminal: pocketbf --terminal runs in a tmux session of a
// known size, gets keys, and what tmux shows is compared, cell for cell, with the screens that the
// headless host prints for the same buttons.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/utf8.h"

namespace {

using Row = std::u32string;
using Rows = std::vector<Row>;

const std::chrono::seconds PATIENCE(15); // sanitized builds start slowly

std::string quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string runOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

Row decodeUtf8(const std::string& text) {
    Row row;
    for (size_t i = 0; i < text.size();) {
        uint32_t code = 0xFFFD; // a byte that is no UTF-8 stands for itself as this
        int length = utf8Decode(&text[i], text.size() - i, code);
        row += (char32_t)code;
        i += length ? (size_t)length : 1;
    }
    return row;
}

Rows splitRows(const std::string& text) {
    Rows rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        rows.push_back(decodeUtf8(line));
    return rows;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Screens {
    Rows top, bottom;
};

// The screens the headless host prints at the end of script.
Screens headless(const std::string& script, const std::string& folder,
                 const std::string& arguments = "") {
    std::string path = folder + "/replay.script";
    std::ofstream(path) << script << "dump\n";
    Rows rows = splitRows(runOutput(std::string(POCKETBF) + " --script " + path + " " + arguments));
    Screens screens;
    for (size_t i = 0; i < rows.size(); i++) {
        if (rows[i].rfind(U"=== ", 0) != 0) continue;
        bool top = rows[i].size() >= 4 && rows[i].substr(rows[i].size() - 4) == U" top";
        Rows& into = top ? screens.top : screens.bottom;
        size_t end = std::min(rows.size(), i + 31);
        into.assign(rows.begin() + (ptrdiff_t)i + 1, rows.begin() + (ptrdiff_t)end);
    }
    return screens;
}

// pocketbf --terminal in a tmux session of its own, with a shell after it that records its
// exit status and the terminal's modes.
class Session {
  public:
    // arguments may name files in dir as DIR.
    Session(const std::string& name, int columns, int rows, std::string arguments = "",
            bool interactiveShell = false) {
        char folder[] = "/tmp/pocketbf-tmux-XXXXXX";
        dir = mkdtemp(folder);
        tmux = "tmux -f /dev/null -L pocketbf-" + std::to_string(getpid()) + "-" + name + " ";
        for (size_t at; (at = arguments.find("DIR")) != std::string::npos;)
            arguments.replace(at, 3, dir);
        std::string program = std::string(POCKETBF) + " --terminal " + arguments;
        std::string size = "-x " + std::to_string(columns) + " -y " + std::to_string(rows);
        if (interactiveShell) { // a shell with job control, for Ctrl+Z and fg
            run("new-session -d " + size + " 'bash --norc --noprofile -i'");
            keys(quote(program) + " Enter");
            return;
        }
        std::string after =
            program + "; echo $? >" + dir + "/status; stty -a >" + dir + "/modes; sleep 600";
        run("new-session -d " + size + " " + quote(after));
    }
    ~Session() {
        run("kill-server");
        system(("rm -rf " + dir).c_str());
    }

    void run(const std::string& command) { system((tmux + command + " </dev/null").c_str()); }
    void keys(const std::string& keys) { run("send-keys " + keys); }
    void text(std::string text) {
        if (text.back() == ';') text.insert(text.size() - 1, "\\"); // else tmux's separator
        run("send-keys -l -- " + quote(text));
    }
    void resize(int columns, int rows) {
        run("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
    }
    Rows capture() { return splitRows(runOutput(tmux + "capture-pane -p")); }

    // Waits until what tmux shows passes check; false when it never does.
    bool waitFor(const std::function<bool(const Rows&)>& check) {
        auto end = std::chrono::steady_clock::now() + PATIENCE;
        while (std::chrono::steady_clock::now() < end) {
            if (check(capture())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    bool waitForText(const std::u32string& text) {
        return waitFor([&](const Rows& rows) {
            for (const Row& row : rows)
                if (row.find(text) != Row::npos) return true;
            return false;
        });
    }
    // The exit status, once the program has ended (-1 when it does not end).
    int status() {
        auto end = std::chrono::steady_clock::now() + PATIENCE;
        while (std::chrono::steady_clock::now() < end) {
            if (!readFile(dir + "/modes").empty()) return atoi(readFile(dir + "/status").c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    std::string modes() { return readFile(dir + "/modes"); }
    // Waits for the interactive shell to write a file; its text, empty if it never came.
    std::string waitForFile(const std::string& name) {
        auto end = std::chrono::steady_clock::now() + PATIENCE;
        while (std::chrono::steady_clock::now() < end) {
            std::string text = readFile(dir + "/" + name);
            if (!text.empty()) return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "";
    }
    // The pid of pocketbf: the child of the pane's shell.
    int programPid() {
        std::string pane = runOutput(tmux + "display-message -p '#{pane_pid}'");
        pane.erase(pane.find_last_not_of('\n') + 1);
        return atoi(readFile("/proc/" + pane + "/task/" + pane + "/children").c_str());
    }

    std::string dir;

  private:
    std::string tmux;
};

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
    std::string shown;
    for (const Row& row : session.capture())
        for (char32_t c : row)
            shown += c < 0x80 ? (char)c : '?';
    FAIL() << "the terminal does not show the headless screens; it shows:\n" << shown;
}

// Whether stty's report shows the modes a shell needs: echo, lines, signal keys.
bool modesRestored(const std::string& modes) {
    std::istringstream words(modes);
    int found = 0;
    for (std::string word; words >> word;)
        found += word == "echo" || word == "icanon" || word == "isig";
    return found == 3;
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
// stacked; then Ctrl+C during the menu ends the program with status 0 and the modes restored.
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
    EXPECT_EQ(session.status(), 0);
    EXPECT_TRUE(modesRestored(session.modes())) << session.modes();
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

// Too small: one line with the size needed and the size there is, while the program goes on
// underneath; a resize shows the screens at once.
TEST(TerminalTmux, TooSmallThenResized) {
    Session session("small", 40, 20);
    ASSERT_TRUE(session.waitForText(U"pocketbf needs 52x32, has 40x20"));
    Rows shown = session.capture();
    EXPECT_NE(shown[10].find(U"pocketbf needs"), Row::npos); // the middle row
    session.keys("a");
    session.text("++");
    session.resize(80, 24);
    ASSERT_TRUE(session.waitForText(U"pocketbf needs a terminal of 52x32; this one is 80x24"));
    session.resize(100, 40);
    expectScreens(session, "A\n-\ntype ++\n- *5\n");
}

// A run that never ends (+[] typed in the split editor and run with w) stops at Ctrl+C, and the
// program ends with status 0 and the terminal's modes back; the same for SIGTERM.
TEST(TerminalTmux, CtrlCAndSigtermStopANeverEndingRun) {
    for (bool byKey : {true, false}) {
        Session session(byKey ? "ctrlc" : "sigterm", 100, 40);
        ASSERT_TRUE(session.waitForText(U"> Edit Code"));
        session.keys("a");
        session.text("+[]w");
        ASSERT_TRUE(session.waitForText(U"Running Code :"));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_NE(session.programPid(), 0) << "the run ended by itself";
        if (byKey)
            session.keys("C-c");
        else
            kill(session.programPid(), SIGTERM);
        EXPECT_EQ(session.status(), 0);
        EXPECT_TRUE(modesRestored(session.modes())) << session.modes();
    }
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
    EXPECT_EQ(session.waitForFile("status"), "0\n");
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
    ASSERT_EQ(session.status(), 0);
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
    ASSERT_TRUE(session.waitForText(U"Running Code :"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    session.keys("Escape");
    session.text("w");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    session.keys("C-c");
    ASSERT_EQ(session.status(), 0);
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

TEST(TerminalHost, NeedsATerminal) {
    std::string output =
        runOutput(std::string(POCKETBF) + " --terminal </dev/null 2>&1; echo status=$?");
    EXPECT_EQ(output.rfind("pocketbf: ", 0), 0u) << output;
    EXPECT_EQ(output.substr(output.find('\n') + 1), "status=2\n") << output;
}

} // namespace
