/*
 * Checks what written bytes leave on the screen and where they leave the cursor. The fixture
 * starts the test host and a console on the top screen for each test; text goes in through the
 * current console and is read back from the screen's cells. A table of byte strings covers the
 * rules for single bytes in a small window, and the tests after it cover scrolling, clearing and
 * windows that reach off the screen.
 */
#include <gtest/gtest.h>

#include "platform/console.h"
#include "tests/test_host.h"

namespace {

struct ConsoleTest : ::testing::Test {
    PrintConsole console;
    void SetUp() override {
        testHostStart();
        consoleInit(GFX_TOP, &console);
    }
    // Takes no console: the bytes go to whichever one was initialised or selected last. The size
    // is passed along, so a zero byte in the string gets through.
    void write(const std::string& bytes) { consoleWrite(bytes.data(), bytes.size()); }
    // Columns [column, column + width) of a row of the top screen.
    std::string cells(int row, int column, int width) {
        return screenRow(GFX_TOP, row).substr(column, width);
    }
};

TEST_F(ConsoleTest, InitGivesTheWholeScreenAndMakesTheConsoleCurrent) {
    EXPECT_EQ(consoleCurrent(), &console);
    EXPECT_EQ(console.windowX, 0);
    EXPECT_EQ(console.windowY, 0);
    EXPECT_EQ(console.windowWidth, 50);
    EXPECT_EQ(console.windowHeight, 30);
    EXPECT_EQ(console.tabSize, 3);
    PrintConsole bottom;
    consoleInit(GFX_BOTTOM, &bottom);
    EXPECT_EQ(bottom.windowWidth, 40);
    EXPECT_EQ(consoleCurrent(), &bottom);
}

struct ByteCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> rows; // rows 0.. of a 5-wide, 3-high window at the top-left
    int cursorX, cursorY;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of ByteCase; a
// failure then shows the case's name.
void PrintTo(const ByteCase& c, std::ostream* out) {
    *out << c.name;
}

class ByteRules : public ConsoleTest, public ::testing::WithParamInterface<ByteCase> {};

TEST_P(ByteRules, DrawAndMoveTheCursor) {
    const ByteCase& c = GetParam();
    consoleSetWindow(&console, 0, 0, 5, 3);
    write(c.bytes);
    // Only the rows a case lists are compared.
    for (size_t row = 0; row < c.rows.size(); row++)
        EXPECT_EQ(cells((int)row, 0, 5), c.rows[row]);
    EXPECT_EQ(console.cursorX, c.cursorX);
    EXPECT_EQ(console.cursorY, c.cursorY);
}

// A full row leaves the cursor at column 5, and the next byte, unless it is dropped, wraps first.
// So in "abcde\b" the cursor goes to row 1, column 0, and the backspace takes it back up to column
// 4 and blanks the "e". In "abc\tA" the tab from column 3 would reach 6 but stops at 5, so "A"
// wraps. The names become test names: keep them unique, of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Console, ByteRules,
    ::testing::Values(
        ByteCase{"fullRowWaitsForTheNextByte", "abcde", {"abcde", "     "}, 5, 0},
        ByteCase{
            "newlineAfterFullRowLeavesEmptyRow", "abcde\nf", {"abcde", "     ", "f    "}, 1, 2},
        ByteCase{"wrapOnTheNextByte", "abcdef", {"abcde", "f    "}, 1, 1},
        ByteCase{"carriageReturn", "abc\rX", {"Xbc  "}, 1, 0},
        ByteCase{"tabToMultipleOfThree", "\tA", {"   A "}, 4, 0},
        ByteCase{"tabFromAMultipleGoesToTheNext", "abc\tA", {"abc  ", "A    "}, 1, 1},
        ByteCase{"tabStopsJustPastTheWindow", "abcd\t", {"abcd "}, 5, 0},
        ByteCase{"backspaceBlanksTheCellBefore", "ab\b", {"a    "}, 1, 0},
        ByteCase{"backspaceInColumnZeroGoesUp", "abcde\nx\r\b", {"abcde", "     ", "x    "}, 4, 1},
        ByteCase{"backspaceAtTheFirstCellDoesNothing", "x\r\b", {"x    "}, 0, 0},
        ByteCase{"backspaceWrapsAFullRowFirst", "abcde\b", {"abcd ", "     "}, 4, 0},
        ByteCase{"zeroIsDropped", std::string("a\0b", 3), {"ab   "}, 2, 0},
        ByteCase{"escapeDrawsItsGlyph", "\x1b\x7f\xff", {"\x1b\x7f\xff  "}, 3, 0},
        ByteCase{"scrollAtTheLastRow", "a\nb\nc\nd", {"b    ", "c    ", "d    "}, 1, 2}),
    [](const ::testing::TestParamInfo<ByteCase>& param) { return std::string(param.param.name); });

TEST_F(ConsoleTest, ScrollMovesOnlyTheWindow) {
    write("##########\n##########\n##########\n##########");
    // Also puts the cursor on the window's first cell, so "ab" starts at column 2 of row 1.
    consoleSetWindow(&console, 2, 1, 3, 2);
    write("ab\ncd\nef");
    EXPECT_EQ(cells(0, 0, 10), "##########");
    EXPECT_EQ(cells(1, 0, 10), "##cd######");
    EXPECT_EQ(cells(2, 0, 10), "##ef #####"); // the scroll blanked the whole last row
    EXPECT_EQ(cells(3, 0, 10), "##########");
}

TEST_F(ConsoleTest, ClearBlanksOnlyTheWindowAndSharesCellsWithOtherConsoles) {
    PrintConsole other;
    consoleInit(GFX_TOP, &other); // clears the screen, makes `other` current
    // Needed because write would otherwise draw through `other`.
    consoleSelect(&console);
    write("hello world");
    consoleSetWindow(&other, 2, 0, 3, 1);
    consoleSelect(&other);
    consoleClear();
    EXPECT_EQ(cells(0, 0, 11), "he    world");
    EXPECT_EQ(other.cursorX, 0);
    consoleSelect(&console);
    write("!"); // the first console's cursor did not move
    EXPECT_EQ(cells(0, 0, 12), "he    world!");
}

TEST_F(ConsoleTest, RowsBelowTheScreenAreDroppedAndScrollUpBlank) {
    consoleSetWindow(&console, 0, 25, 10, 10); // rows 25 to 34, five of them off the screen
    write("a\n\n\n\nb\n\n\n\n\nc");            // "c" falls on row 34
    EXPECT_EQ(cells(25, 0, 1), "a");
    EXPECT_EQ(cells(29, 0, 1), "b");
    // On the window's last row, a newline scrolls: "b" moves from row 29 to 28.
    write("\n");
    EXPECT_EQ(cells(28, 0, 1), "b");
    EXPECT_EQ(cells(29, 0, 4), "    "); // row 30 kept nothing to bring up
}

TEST_F(ConsoleTest, WindowsReachingPastTheScreenWriteNothingOutsideIt) {
    consoleSetWindow(&console, 45, 25, 10, 10); // past the right edge and the last row
    write("0123456789");
    EXPECT_EQ(cells(25, 45, 5), "01234");
    // The digits fill the row, the newline wraps and goes down one more, the backspace returns to
    // column 9 of the row above and the tab stops at 10. Each pass thus works at columns off the
    // screen and, once at the last row, scrolls.
    for (int i = 0; i < 200; i++)
        write("0123456789\n\b\t");
    // Rows from below the screen scroll up blank.
    EXPECT_EQ(cells(25, 45, 5), std::string(5, ' '));
    EXPECT_EQ(cells(24, 40, 10), std::string(10, ' ')); // above the window
    EXPECT_EQ(cells(26, 40, 5), std::string(5, ' '));   // left of it
}

} // namespace
