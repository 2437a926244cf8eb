// The terminal host at the sizes terminals open at (80x24, 80x25, 100x30): every screen, as tmux
// shows it, is the headless host's dump of the same buttons, placed and folded by the terminal's
// own layout and fold; and only the screens' cells are light grey on black.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "hosts/base/cp437.h"
#include "hosts/base/utf8.h"
#include "hosts/session/status_text.h"
#include "hosts/terminal/terminal_diff.h"
#include "hosts/terminal/terminal_layout.h"
#include "hosts/terminal/terminal_picture.h"
#include "tests/terminal/tmux_session.h"

namespace {

// A screen's cells from its dump: each glyph back to its byte.
Screen screenFrom(const Rows& rows, int columns) {
    Screen screen;
    screen.columns = columns;
    memset(screen.cells, ' ', sizeof screen.cells);
    for (size_t row = 0; row < rows.size() && row < SCREEN_ROWS; row++)
        for (size_t column = 0; column < rows[row].size() && (int)column < columns; column++)
            for (int byte = 255; byte >= 0; byte--)
                if (cp437CodePoints[byte] == rows[row][column])
                    screen.cells[row][column] = (u8)byte;
    return screen;
}

// The status line's words for the Program state that the `state` lines give: the commands stored
// and how the last run ended (every run here reaches the end of its code).
std::vector<std::u32string> statusOf(const std::string& state, int width, int rows) {
    static const char noCode[1] = "";
    SystemView view{noCode, 0, 0, nullptr, nullptr, -1, SYSTEM_RUN_NONE, 0, SYSTEM_SCREEN_MENU};
    sscanf(state.c_str(), "code %d", &view.codeLength);
    unsigned long long commands = 0;
    if (sscanf(state.c_str() + state.find("\nrun ") + 1, "run end %llu", &commands) == 1)
        view.runEnd = SYSTEM_RUN_END;
    view.runCommands = commands;
    std::vector<std::u32string> wide;
    for (const std::string& row : statusRows(StatusInput{view}, width, rows))
        wide.push_back(utf8Widen(row));
    return wide;
}

// The picture the terminal must show after script: the headless screens drawn by the terminal's
// own layout and fold, under the status line of the same state. The cursor is left out: every
// case here keeps it on the top screen's lowest text, where the fold anchors without it.
Picture expectedPicture(Session& session, const std::string& script, int columns, int rows,
                        Place shown) {
    Screens dumps = headless(script, session.dir);
    Screen top = screenFrom(dumps.top, SCREEN_TOP_COLUMNS);
    Screen bottom = screenFrom(dumps.bottom, SCREEN_BOTTOM_COLUMNS);
    Picture picture;
    pictureResize(picture, columns, rows, ' ');
    Placement placement =
        placeScreens(chooseLayout(columns, rows, std::nullopt), columns, rows, shown);
    drawPicture(picture, placement, ScreenView{{&top, &bottom}},
                Status{[&](int width, int count) { return statusOf(dumps.state, width, count); }});
    return picture;
}

Rows pictureRows(const Picture& picture, bool ascii = false) {
    Rows rows;
    for (int row = 0; row < picture.rows; row++) {
        Row text;
        for (int column = 0; column < picture.columns; column++) {
            uint32_t code = picture.at(column, row) & CELL_CODE_POINT;
            text += ascii ? (char32_t)asciiStandIn(code) : (char32_t)code;
        }
        rows.push_back(text);
    }
    return rows;
}

Rows trimmed(Rows rows) {
    for (Row& row : rows)
        row.erase(row.find_last_not_of(U' ') + 1);
    return rows;
}

void expectPicture(Session& session, const std::string& script, int columns, int rows, Place place,
                   const char* what, bool ascii = false) {
    Rows expected =
        trimmed(pictureRows(expectedPicture(session, script, columns, rows, place), ascii));
    bool same = session.waitFor([&](const Rows& shown) { return trimmed(shown) == expected; });
    EXPECT_TRUE(same) << what << " at " << columns << "x" << rows << ": expected\n"
                      << shownText(expected) << "shown\n"
                      << shownText(session.capture());
}

// Every screen in turn: the menu, the split editor after a run and its help behind Tab, the
// fullscreen editor, and a fullscreen run whose output fills the screen, with its prompt.
TEST(TerminalCompact, EveryScreenAtTheCommonSizes) {
    // Cell 0 holds a newline, cell 1 counts down from 26: 26 lines of numbers.
    const std::string lines = "++++++++++>" + std::string(26, '+') + "[;<.>-]";
    for (auto [columns, rows] : {std::pair{80, 24}, {80, 25}, {100, 30}}) {
        Session session("compact-" + std::to_string(columns) + "x" + std::to_string(rows), columns,
                        rows);
        ASSERT_TRUE(session.waitForText(U"Edit Code"));
        std::string script = "- *5\n";
        expectPicture(session, script, columns, rows, Place::Top, "the menu");
        session.keys("a");
        session.text("+++[;-]w");
        script += "A\n-\ntype +++[;-]\nR\n- *5\n";
        expectPicture(session, script, columns, rows, Place::Top, "the split editor after a run");
        session.keys("Tab");
        expectPicture(session, script, columns, rows, Place::Bottom, "the help text");
        session.keys("Tab m Down a");
        session.text(lines);
        script += "START\n-\nCDOWN\n-\nA\n-\ntype " + lines + "\n- *5\n";
        expectPicture(session, script, columns, rows, Place::Top, "the fullscreen editor");
        session.keys("m Down Down a");
        script += "START\n-\nCDOWN\n-\nCDOWN\n-\nA\n- *5\n";
        expectPicture(session, script, columns, rows, Place::Top, "the fullscreen run");
        session.keys("a");
        expectPicture(session, script + "A\n- *5\n", columns, rows, Place::Top, "the menu again");
    }
}

// A locale that is not UTF-8 gets the same pictures in ASCII: frames from - | +, the markers'
// dots as full stops.
TEST(TerminalCompact, AsciiWhereTheLocaleIsNotUtf8) {
    for (auto [columns, rows] : {std::pair{80, 24}, {100, 40}}) {
        Session session("ascii-" + std::to_string(columns), columns, rows, "", false, "LC_ALL=C");
        ASSERT_TRUE(session.waitForText(U"Edit Code"));
        session.keys("a");
        session.text("+++[;-]w");
        expectPicture(session, "A\n-\ntype +++[;-]\nR\n- *5\n", columns, rows, Place::Top,
                      "the split editor in ASCII", true);
        for (const Row& row : session.capture())
            for (char32_t c : row)
                ASSERT_LT((uint32_t)c, 0x80u) << shownText(session.capture());
    }
}

// What colours a terminal shows in each cell, from tmux's capture with escape sequences: true
// where the cell is light grey on black, false where it has the terminal's own colours.
std::vector<std::vector<bool>> greyOnBlack(const std::string& captured, bool& otherColours) {
    std::vector<std::vector<bool>> cells(1);
    bool grey = false, black = false;
    otherColours = false;
    for (size_t i = 0; i < captured.size();) {
        if (captured[i] == '\n') {
            cells.emplace_back();
            i++;
            continue;
        }
        if (captured[i] == '\x1b') {
            size_t end = captured.find('m', i);
            std::string parameters = captured.substr(i + 2, end - i - 2);
            for (size_t at = 0; at <= parameters.size();) {
                size_t next = parameters.find(';', at);
                if (next == std::string::npos) next = parameters.size();
                int n = atoi(parameters.substr(at, next - at).c_str());
                if (n == 0)
                    grey = black = false;
                else if (n == 37)
                    grey = true;
                else if (n == 39)
                    grey = false;
                else if (n == 40)
                    black = true;
                else if (n == 49)
                    black = false;
                else
                    otherColours = true;
                at = next + 1;
            }
            i = end + 1;
            continue;
        }
        uint32_t code;
        int length = utf8Decode(&captured[i], captured.size() - i, code);
        i += length > 0 ? (size_t)length : 1;
        if (grey != black) otherColours = true;
        cells.back().push_back(grey && black);
    }
    return cells;
}

// A light theme stays light: the margins, the frames and the status line keep the terminal's
// colours; only the screens' cells, their fold markers among them, are light grey on black.
// NO_COLOR: none are.
TEST(TerminalCompact, OnlyTheScreensAreGreyOnBlack) {
    for (bool noColour : {false, true}) {
        Session session(noColour ? "no-colour" : "colour", 80, 24, "", false,
                        noColour ? "NO_COLOR=1" : "");
        ASSERT_TRUE(session.waitForText(U"Edit Code"));
        Picture expected = expectedPicture(session, "- *5\n", 80, 24, Place::Top);
        ASSERT_TRUE(session.waitFor(
            [&](const Rows& shown) { return trimmed(shown) == trimmed(pictureRows(expected)); }));
        bool otherColours;
        std::vector<std::vector<bool>> cells = greyOnBlack(session.captureColours(), otherColours);
        EXPECT_FALSE(otherColours);
        int screenCells = 0;
        for (int row = 0; row < 24; row++) {
            for (int column = 0; column < 80; column++) {
                bool screen = !noColour && (expected.at(column, row) & CELL_SCREEN);
                bool shown = (size_t)column < cells[(size_t)row].size() &&
                             cells[(size_t)row][(size_t)column];
                screenCells += screen;
                ASSERT_EQ(shown, screen) << "row " << row << " column " << column;
            }
        }
        // The menu's eleven rows with text and its two markers.
        EXPECT_EQ(screenCells, noColour ? 0 : 50 * 13);
    }
}

} // namespace
