/*
 * Checks the words a host shows for a program's state, and the files it writes for the user. Most
 * tests build a State, adjust its cells, stack or view, and hand the view to a function that
 * returns text, which is compared whole or searched for rows. The pause test goes further: a
 * poll's reason passes through the workbench, whose words then go into the status line; the
 * workbench keeps its state between calls, so it is reset around each case. The file tests work on
 * the real file system, each in a temporary folder that it removes at its end.
 */
#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "hosts/base/code_file.h"
#include "hosts/base/inspector.h"
#include "hosts/base/screen_text.h"
#include "hosts/base/state_text.h"
#include "hosts/base/user_files.h"
#include "hosts/session/status_text.h"
#include "hosts/session/workbench.h"

namespace {

// A Program state of the test's own, seen through a view as a host sees the system's.
struct State {
    // One byte more than the capacity, for the null that strcpy writes after a program of full
    // length.
    char code[SYSTEM_CODE_CAPACITY + 1] = {};
    s32 cells[SYSTEM_TAPE_SIZE] = {};
    s32 stack[SYSTEM_LOOP_SLOTS] = {};
    // Refers to the cells and stack above without copying them, so a value a test stores after
    // construction shows through the view.
    SystemView view{};

    // depth is the index of the top loop slot: -1 is an empty stack, 0 one open loop. Runs that
    // failed on the stack lie outside the slots, as -2 for "]" on an empty one and 100 for "[" on
    // a full one. The count of commands is taken as given; nothing is run here.
    State(const char* text, s32 pointer, s32 depth, SystemRunEnd end, u64 commands) {
        strcpy(code, text);
        view = SystemView{code,     (s32)strlen(text),         pointer, cells, stack, depth, end,
                          commands, SYSTEM_SCREEN_SPLIT_EDITOR};
    }
};

TEST(StatusText, SaysWhatTheRunDidAndFitsTheWidth) {
    State state("++[>+<-]>;", 0, -1, SYSTEM_RUN_END, 16);
    StatusInput input{state.view};
    struct Case {
        const char* name;
        // The cases fill it by position: the view, running, paused, the commands so far, stopped
        // by the user, the paste's commands left and the percent resumed. While a run goes on the
        // count comes from here, not from the view: 1,234,567 is shown although the view says 16.
        StatusInput input;
        // In columns, not bytes: "1 command, …stack full · 1/999 · F1 keys" fills its 40 exactly,
        // though the ellipsis and the dots take several bytes each.
        int width;
        const char* text;
    } cases[] = {
        {"no run yet", {State("", 0, -1, SYSTEM_RUN_NONE, 0).view}, 80, "0/999 · F1 keys"},
        {"reached the end", input, 80, "ended after 16 commands · 10/999 · F1 keys"},
        {"running",
         {state.view, true, false, 1234567},
         80,
         "running · 1,234,567 commands · Esc stops · 10/999 · F1 keys"},
        {"paused",
         {state.view, true, true, 65536},
         80,
         "paused · 65,536 commands · Esc stops · "
         "10/999 · F1 keys"},
        {"stopped by the user, with room for the why",
         {State("+[]", 0, 0, SYSTEM_RUN_STOPPED, 65536).view, false, false, 0, true},
         120,
         "ended early after 65,536 commands: stopped by Esc — the tape and loop stack are kept "
         "for the next run · 3/999 · F1 keys"},
        {"stopped by the user, at 80 columns: the why goes first",
         {State("+[]", 0, 0, SYSTEM_RUN_STOPPED, 65536).view, false, false, 0, true},
         80,
         "ended early after 65,536 commands: stopped by Esc · 3/999 · F1 keys"},
        {"a bracket on an empty stack, narrow: the run in its shorter words",
         {State("]", 0, -2, SYSTEM_RUN_STACK_EMPTY, 1).view},
         70,
         "1 command, \"]\" with the loop stack empty · 1/999 · F1 keys"},
        {"the stack full, shortened in the middle to the width",
         {State("[", 0, 100, SYSTEM_RUN_STACK_FULL, 1).view},
         40,
         "1 command, …stack full · 1/999 · F1 keys"},
        {"a paste and a resume going on",
         {state.view, false, false, 0, false, 1200, 25},
         100,
         "resuming 25% · ended after 16 commands · 10/999 · pasting, 1,200 left · F1 keys"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statusText(c.input, c.width), c.text) << c.name;
    // Commas group three digits from the right: 999 is the last count without one and 1000 the
    // first with one. The longest is the largest 64-bit value, 2^64 - 1.
    EXPECT_EQ(statusCount(0), "0");
    EXPECT_EQ(statusCount(999), "999");
    EXPECT_EQ(statusCount(1000), "1,000");
    EXPECT_EQ(statusCount(18446744073709551615u), "18,446,744,073,709,551,615");
}

// Code points in a row of UTF-8.
int columnsOf(const std::string& row) {
    int count = 0;
    // Bytes of the form 10xxxxxx continue a code point and are not counted, so "·", the bytes C2
    // B7, is one column.
    for (unsigned char c : row)
        if ((c & 0xC0) != 0x80) count++;
    return count;
}

// The whole line with notices, time control and a paste: the notice of what the user just did
// and the run stay longest, a long message is shortened in its middle, the code used and the key
// hint are never left out, and a second row takes what one row cannot hold.
TEST(StatusText, KeepsWhatMattersInOneRowOrTwo) {
    State stopped("+[]", 0, 0, SYSTEM_RUN_STOPPED, 28077949845504u);
    StatusInput huge{stopped.view};
    // Without this flag the view says only that the run was stopped; the flag supplies the
    // "stopped by Esc" that the rows below expect.
    huge.stoppedByUser = true;
    StatusInput notice{State("+++", 0, -1, SYSTEM_RUN_END, 16).view};
    notice.notice = "cannot paste '/nonexistent/x.b': No such file or directory";
    // Running and paused at once, with a count of its own: the rows show 65,536 and not the far
    // larger count in the view.
    StatusInput paused{stopped.view, true, true, 65536};
    paused.time = "F5 goes on, F6 steps";
    StatusInput busy{State("+[]", 0, 0, SYSTEM_RUN_STOPPED, 65536).view};
    busy.stoppedByUser = true;
    busy.pasteLeft = 1200;
    busy.sessionNotice = "recording stopped: cannot write '/dev/full': No space left on device";
    struct Case {
        const char* name;
        // A reference, so several cases can share one of the four inputs above at different widths
        // and row counts.
        const StatusInput& input;
        int width, rows;
        // The rows from the top. A shortened message uses up the width: in the first case 32
        // columns of the run and 18 of " · 3/999 · F1 keys" make 50.
        std::vector<std::string> text;
    } cases[] = {
        {"a huge count, one row",
         huge,
         50,
         1,
         {"28,077,949,845,5… stopped by Esc · 3/999 · F1 keys"}},
        {"a huge count, two rows",
         huge,
         50,
         2,
         {"28,077,949,845,504 commands, stopped by Esc", "3/999 · F1 keys"}},
        {"room for it all",
         huge,
         80,
         2,
         {"ended early after 28,077,949,845,504 commands: stopped by Esc · 3/999 · F1 keys"}},
        {"a notice before the run",
         notice,
         50,
         1,
         {"cannot paste '/n…le or directory · 3/999 · F1 keys"}},
        {"a notice and the run",
         notice,
         50,
         2,
         {"cannot paste '/n…ile or directory · ended after 16", "3/999 · F1 keys"}},
        {"paused: time control's words go first",
         paused,
         50,
         1,
         {"paused · 65,536 · Esc stops · 3/999 · F1 keys"}},
        {"paused, two rows",
         paused,
         50,
         2,
         {"paused · 65,536 commands · Esc stops", "F5 goes on, F6 steps · 3/999 · F1 keys"}},
        {"a paste outlasts the session's notice",
         busy,
         80,
         1,
         {"65,536 commands, stopped by Esc · 3/999 · pasting, 1,200 left · F1 keys"}},
        {"everything, two rows",
         busy,
         120,
         2,
         {"recording stopped: cannot write '/dev/full': No space left on device · ended early "
          "after 65,536 commands: stopped by Esc",
          "3/999 · pasting, 1,200 left · F1 keys"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statusRows(c.input, c.width, c.rows), c.text) << c.name;
    // The same inputs again at 161 widths, in one row and in two. The exact words are not compared
    // here, just the rules that hold at each size; the case's own width and rows play no part.
    for (const Case& c : cases)
        for (int width = 40; width <= 200; width++)
            for (int rows = 1; rows <= 2; rows++) {
                std::vector<std::string> text = statusRows(c.input, width, rows);
                std::string all;
                for (const std::string& row : text) {
                    EXPECT_LE(columnsOf(row), width) << c.name << " at " << width;
                    // The newline keeps the rows apart, so a count or a key hint broken over two
                    // rows would not be found by the searches below.
                    all += row + "\n";
                }
                // Fewer rows than allowed are fine: when one row holds it all, a second is not
                // used.
                EXPECT_LE(text.size(), (size_t)rows);
                EXPECT_NE(all.find("3/999"), std::string::npos) << c.name << " at " << width;
                EXPECT_NE(all.find("F1 keys"), std::string::npos) << c.name << " at " << width;
            }
}

// The inspector shows what the `state` line prints of the same state.
TEST(Inspector, ShowsTheStateLinesOfTheSameState) {
    State state("++[>+<-]>[+[]", 1, 0, SYSTEM_RUN_STEP_LIMIT, 1001);
    state.cells[1] = 3;
    // A slot holds the position of its loop's "[": 9 is the second outer loop of the code, which
    // the "^" in the last row points at.
    state.stack[0] = 9;
    // Cell 1 holds the tape's one value that is not zero, and the tape line lists it alone, while
    // the inspector below shows its neighbours' zeros too.
    EXPECT_EQ(stateText(state.view), "code 13 ++[>+<-]>[+[]\npointer 1\ndepth 0\nstack 9\n"
                                     "tape 1:3\nrun early 1001\n");
    // 30 is the most rows it may use; the 17 expected ones show that it does not pad. The sixteen
    // cells stand in two columns of eight, 0 to 7 and 8 to 15.
    std::vector<std::string> rows = inspectorRows(state.view, 36, 30);
    std::vector<std::string> expected = {
        "pointer 1",
        "depth 0",
        "tape",
        " cell value        cell value      ",
        "    0 0               8 0          ",
        ">   1 3               9 0          ",
        "    2 0              10 0          ",
        "    3 0              11 0          ",
        "    4 0              12 0          ",
        "    5 0              13 0          ",
        "    6 0              14 0          ",
        "    7 0              15 0          ",
        "stack",
        "   0: 9 [",
        "code 13/999",
        "++[>+<-]>[+[]",
        "         ^",
    };
    EXPECT_EQ(rows, expected);
    // Held at a poll, the run's next command is named and marked in the code.
    state.view.runNext = 11;
    rows = inspectorRows(state.view, 36, 31);
    // The new row goes third, after the depth. All 13 commands fit in one row, so a mark's column
    // is its command's position: "^" at 9, "*" at 11.
    expected.insert(expected.begin() + 2, "next 11 [");
    expected.back() = "         ^ *";
    EXPECT_EQ(rows, expected);
}

TEST(Inspector, ShowsTheEdgesOfTheTapeAndTheStack) {
    State state("[[[", 498, 120, SYSTEM_RUN_STACK_FULL, 103);
    // Each slot gets the position of one of the three brackets, so the code's last row marks all
    // of them, "^^^", and slot 99 shows 99 % 3 = 0.
    for (int slot = 0; slot < SYSTEM_LOOP_SLOTS; slot++)
        state.stack[slot] = slot % 3;
    std::vector<std::string> rows = inspectorRows(state.view, 40, 40);
    ASSERT_EQ(rows.size(), 39u);
    // The tape's sixteen cells start seven before the pointer, 498 - 7 = 491, and run to 506;
    // those beyond 499 keep their rows but say "past end". With pointer 1, as in the test above,
    // they start at 0 instead.
    const std::vector<std::string> head = {
        "pointer 498",
        "depth 120 (past the last slot)",
        "tape",
        " cell value        cell value      ",
        "  491 0             499 0          ",
        "  492 0             500 past end   ", // the tape's last cell is 499
    };
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 6), head);
    EXPECT_EQ(rows[11], "> 498 0             506 past end   "); // the pointer near the middle
    EXPECT_EQ(rows[12], "stack");
    EXPECT_EQ(rows[13], "  99: 0 [");            // the top slot first
    // Rows 13 to 34 hold 22 slots, 99 down to 78. The other 78, slots 0 to 77, are only counted:
    // 22 + 78 = 100.
    EXPECT_EQ(rows[35], "  ... 78 slots below"); // the stack takes the room the code leaves
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 36, rows.end()),
              (std::vector<std::string>{"code 3/999", "[[[", "^^^"}));
    // Below the smallest width there are no rows at all, rather than rows cut short.
    EXPECT_TRUE(inspectorRows(state.view, INSPECTOR_MIN_WIDTH - 1, 30).empty());
    // size() counts bytes, which are never fewer than the columns, so the check holds for the
    // width as well.
    for (const std::string& row : inspectorRows(state.view, 20, 10))
        EXPECT_LE(row.size(), 20u) << row;
}

// The workbench's marks: the marker, the breakpoints and the watch have rows of their own, the
// watched cell and the marked positions are marked, and the code scrolls to keep the marker seen.
TEST(Inspector, ShowsTheWorkbenchsMarks) {
    State state("++[>+<-]>[+[]", 1, 0, SYSTEM_RUN_STEP_LIMIT, 1001);
    state.cells[1] = 3;
    state.stack[0] = 9;
    state.view.runNext = 11;
    // By position: the marker, the breakpoints, the kind of watch and the watched cell. Under the
    // code they become "|" at 3 and "o" at 2 and 7; the breakpoint at 11 gives way to the next
    // command's "*". Cell 2 gets the "w".
    InspectorMarks marks{3, {2, 7, 11}, APT_WATCH_CHANGE, 2};
    std::vector<std::string> rows = inspectorRows(state.view, 36, 40, marks);
    std::vector<std::string> expected = {
        "pointer 1",
        "depth 0",
        "next 11 [",
        "mark 3 >",
        "breakpoints 2 7 11",
        "watch cell 2: changes",
        "tape",
        " cell value        cell value      ",
        "    0 0               8 0          ",
        ">   1 3               9 0          ",
        "w   2 0              10 0          ",
        "    3 0              11 0          ",
        "    4 0              12 0          ",
        "    5 0              13 0          ",
        "    6 0              14 0          ",
        "    7 0              15 0          ",
        "stack",
        "   0: 9 [",
        "code 13/999",
        "++[>+<-]>[+[]",
        "  o|   o ^ *", // the next command's mark over its breakpoint's
    };
    EXPECT_EQ(rows, expected);

    struct Case {
        const char* name;
        // Marks can fall on one place. The marker's row then names the breakpoint, and the
        // pointer's ">" takes the place of the watched cell's "w". Nine breakpoints at width 24
        // end in a count: five are listed and "+4" fills the row, 11 + 10 + 3 = 24 columns.
        InspectorMarks marks;
        int width;
        std::vector<std::string> shown; // rows it shows, among others
    } cases[] = {
        {"the marker on a breakpoint, the pointer on the watched cell",
         {2, {2}, APT_WATCH_POINTER, 1},
         36,
         {"mark 2 [ (breakpoint)", "breakpoints 2", "watch cell 1: the pointer",
          ">   1 3               9 0          "}},
        {"more breakpoints than the width holds",
         {0, {0, 1, 2, 3, 4, 5, 6, 7, 8}, APT_WATCH_NONE, 0},
         24,
         {"breakpoints 0 1 2 3 4 +4"}},
    };
    for (const Case& c : cases) {
        rows = inspectorRows(state.view, c.width, 40, c.marks);
        // The rows are searched for in any place, as the cases differ in how many rows stand above
        // them.
        for (const std::string& row : c.shown)
            EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end())
                << c.name << ": " << row;
        for (const std::string& row : rows)
            EXPECT_LE((int)row.size(), c.width) << c.name << ": " << row;
    }

    // 200 commands at 20 a row, in a panel too short for all of them: the marker's row shows.
    std::string code(200, '+');
    State longer(code.c_str(), 0, -1, SYSTEM_RUN_END, 200);
    rows = inspectorRows(longer.view, 20, 30, InspectorMarks{187, {}, APT_WATCH_NONE, 0});
    // Found by how it begins, since the rest of the heading depends on how far the code has
    // scrolled; ", from " appears in it once the first rows are left out.
    auto heading = std::find_if(rows.begin(), rows.end(),
                                [](const std::string& row) { return row.rfind("code", 0) == 0; });
    ASSERT_NE(heading, rows.end());
    EXPECT_NE(heading->find(", from "), std::string::npos) << *heading;
    EXPECT_NE(std::find(rows.begin(), rows.end(), "       |"), rows.end()); // 187 = 9 * 20 + 7
}

// Why a run pauses, per reason of its poll: the status line's words, in full and, narrow, in
// brief; a poll for any other reason leaves the pause to time control.
TEST(StatusText, NamesWhyTheWorkbenchPausedTheRun) {
    State state("++[>+<-]>;", 3, 0, SYSTEM_RUN_NONE, 0);
    // "breakpoint 12" takes its number from here; no breakpoint is set. Cell 3 is both the pointer
    // and the watched cell.
    state.view.runNext = 12;
    struct Case {
        AptPollReason reason;
        AptWatchKind watch;
        bool paused;
        const char* full;
        const char* brief;
    } cases[] = {
        {APT_POLL_BREAKPOINT, APT_WATCH_NONE, true, "paused at breakpoint 12 after 4,521 commands",
         "paused at breakpoint 12 after 4,521"},
        {APT_POLL_LOOP_END, APT_WATCH_NONE, true,
         "paused at the end of its loop after 4,521 commands",
         "paused at the end of its loop after 4,521"},
        {APT_POLL_WATCH, APT_WATCH_CHANGE, true, "paused: cell 3 changed, after 4,521 commands",
         "paused: cell 3 changed, after 4,521"},
        {APT_POLL_WATCH, APT_WATCH_POINTER, true,
         "paused: the pointer came to cell 3, after 4,521 commands",
         "paused: the pointer came to cell 3, after 4,521"},
        {APT_POLL_INTERVAL, APT_WATCH_CHANGE, false, "running · 4,521 commands", "running · 4,521"},
        {APT_POLL_ASKED, APT_WATCH_NONE, false, "running · 4,521 commands", "running · 4,521"},
    };
    for (const Case& c : cases) {
        // The reason for a pause outlasts workbenchAtPoll, as workbenchNow reads it later without
        // arguments, so each case starts from a reset.
        workbenchReset();
        // A poll's reason says only that the watch was met; the kind set here decides between
        // "cell 3 changed" and "the pointer came to cell 3".
        aptSetWatch(c.watch, 3);
        TimeControl time;
        // Requests still open when the poll comes: a pause by the workbench must clear both, and
        // any other reason must leave both as they are.
        time.steps = 5;
        time.untilOutput = true;
        workbenchAtPoll(time, c.reason, state.view);
        EXPECT_EQ(time.paused, c.paused) << c.full;
        EXPECT_EQ(time.steps, c.paused ? 0u : 5u) << c.full; // what was asked gives way
        EXPECT_EQ(time.untilOutput, !c.paused) << c.full;
        StatusInput input{state.view, true, time.paused, 4521};
        // Left empty for a poll that does not pause, where the line says "running" by itself.
        if (time.paused) input.pausedWhy = workbenchPauseWords(workbenchNow());
        std::string tail = " · Esc stops · 10/999 · F1 keys";
        EXPECT_EQ(statusText(input, 120), c.full + tail);
        // The width is counted in bytes, less one. The tail's three dots take two bytes but one
        // column each, so the brief line fits with at least two columns to spare, while the full
        // one, longer by the nine of " commands", does not.
        EXPECT_EQ(statusText(input, (int)(strlen(c.brief) + tail.size() - 1)), c.brief + tail)
            << "brief";
    }
    workbenchReset();
}

// What is copied of a screen: each row trimmed, the blank rows at the end left out.
TEST(ScreenText, TrimsRowsAndLeavesOutTheBlankEnd) {
    Screen screen;
    screen.columns = SCREEN_BOTTOM_COLUMNS;
    memset(screen.cells, CELL_BLANK, sizeof screen.cells);
    // A blank screen gives no text at all, not a newline for each row.
    EXPECT_EQ(screenText(screen), "");
    memcpy(screen.cells[0], "Press A to get back to the Menu!", 32);
    screen.cells[2][1] = 1; // a smiling face in code page 437
    // Row 1 is blank but has text below it, so it stays as an empty line. The blank before the
    // face stays too: rows are trimmed at their right end only.
    EXPECT_EQ(screenText(screen), "Press A to get back to the Menu!\n\n \u263a\n");
}

// Ctrl+S keeps the code in a new file of the current folder, never over an older one, and leaves
// nothing half-written when it cannot.
TEST(KeepCode, WritesANewFileEachTime) {
    char folder[] = "/tmp/pocketbf-keep-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    // With a null buffer getcwd allocates the path itself, hence the free near the end.
    char* previous = getcwd(nullptr, 0);
    // keepCodeFile takes no folder and writes to the current one, so the test has to move there.
    ASSERT_EQ(chdir(folder), 0);
    std::string first, second, reason;
    ASSERT_TRUE(keepCodeFile("+[-]", 4, first, reason)) << reason;
    ASSERT_TRUE(keepCodeFile("+", 1, second, reason)) << reason;
    EXPECT_NE(first, second);
    EXPECT_EQ(first.rfind("pocketbf-", 0), 0u);
    EXPECT_EQ(first.substr(first.size() - 2), ".b");
    std::ifstream in(first);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file ends in a newline of its own: 4 commands make 5 bytes.
    EXPECT_EQ(text, "+[-]\n");
    chmod(folder, 0500); // as root the write still goes through; as anyone else it fails
    std::string third;
    bool kept = keepCodeFile("+", 1, third, reason);
    // Either outcome passes, as it depends on who runs the test; a failure must come with its
    // reason.
    if (!kept) {
        EXPECT_FALSE(reason.empty());
    }
    chmod(folder, 0700);
    // Nothing is left beside the kept files.
    std::string count =
        "test $(ls -A '" + std::string(folder) + "' | wc -l) -eq " + (kept ? "3" : "2");
    // ls -A lists hidden names as well, so a leftover temporary file would count: two files kept,
    // or three if the third write went through.
    EXPECT_EQ(system(count.c_str()), 0);
    EXPECT_EQ(chdir(previous), 0);
    free(previous);
    EXPECT_EQ(system(("rm -rf " + std::string(folder)).c_str()), 0);
}

// A whole file is written or left as it was: what fails says why, and nothing is left beside it.
TEST(WholeFile, WrittenWholeOrNotAtAll) {
    char folder[] = "/tmp/pocketbf-whole-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    std::string path = std::string(folder) + "/kept.txt", reason;
    // Opens the path anew at each call, so it sees what lies there now and not an earlier file
    // that was replaced.
    auto read = [&] {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    ASSERT_TRUE(userWriteFile(path, "first", 5, reason, 0600)) << reason;
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Fails after it has already written something: the old contents must survive that, and the
    // writer's own reason must reach the caller.
    auto failing = [](FILE* file, std::string& why) {
        fputs("half", file);
        why = "cannot encode the image";
        return false;
    };
    EXPECT_FALSE(userWriteFileWith(path, failing, reason));
    EXPECT_EQ(reason, "cannot encode the image");
    EXPECT_EQ(read(), "first");
    // The folder "none" does not exist, so no file can be made in it; the reason is the system's
    // text for that error.
    EXPECT_FALSE(userWriteFile(std::string(folder) + "/none/kept.txt", "x", 1, reason));
    EXPECT_EQ(reason, "No such file or directory");
    ASSERT_TRUE(userWriteFile(path, "second", 6, reason)) << reason;
    EXPECT_EQ(read(), "second");
    // After one failed writer and one replacement only kept.txt may remain, hidden names included.
    std::string oneFile = "test $(ls -A '" + std::string(folder) + "' | wc -l) -eq 1";
    EXPECT_EQ(system(oneFile.c_str()), 0);
    EXPECT_EQ(system(("rm -rf " + std::string(folder)).c_str()), 0);
}

} // namespace
