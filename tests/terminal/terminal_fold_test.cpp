// The fold: which rows a screen keeps, and which markers stand for the rest, for a terminal
// shorter than the screen.
#include <gtest/gtest.h>

#include <string>

#include "hosts/terminal/terminal_fold.h"

namespace {

// A screen's rows as text: '.' a blank row, anything else a row with text.
void blanks(const std::string& rows, bool blank[SCREEN_ROWS]) {
    ASSERT_EQ(rows.size(), (size_t)SCREEN_ROWS);
    for (int row = 0; row < SCREEN_ROWS; row++)
        blank[row] = rows[(size_t)row] == '.';
}

// A fold as text: a row by its number, "_R+N" N blank rows from R, "^N" and "vN" rows above and
// below.
std::string describe(const Fold& fold) {
    std::string text;
    for (int i = 0; i < fold.length; i++) {
        const FoldRow& item = fold.rows[i];
        if (!text.empty()) text += ' ';
        switch (item.kind) {
        case FoldKind::Row: text += std::to_string(item.row); break;
        case FoldKind::Blank: text.append("_").append(std::to_string(item.row)).append("+"); break;
        case FoldKind::Above: text += "^"; break;
        case FoldKind::Below: text += "v"; break;
        }
        if (item.kind != FoldKind::Row) text += std::to_string(item.count);
    }
    return text;
}

std::string rowsFrom(int first, int end) {
    std::string text;
    for (int row = first; row < end; row++)
        text.append(text.empty() ? "" : " ").append(std::to_string(row));
    return text;
}

TEST(TerminalFold, FoldsBlankRunsAndKeepsTheRowsAroundTheAnchor) {
    const std::string text(30, 'x'), menu = "xxxxx..xxxxxx................."; // the menu's shape
    struct Case {
        const char* name;
        std::string rows;
        int anchor, height;
        std::string expected;
    } cases[] = {
        {"all text, all rows there", text, 0, 30, rowsFrom(0, 30)},
        {"all blank", std::string(30, '.'), 0, 23, "_0+30"},
        {"every run folded, room or not", menu, 12, 29,
         rowsFrom(0, 5) + " _5+2 " + rowsFrom(7, 13) + " _13+17"},
        {"a lone blank row stays a row", ".x.x" + std::string(26, '.'), 0, 23, "0 1 2 3 _4+26"},
        {"exactly the height", menu, 0, 13,
         rowsFrom(0, 5) + " _5+2 " + rowsFrom(7, 13) + " _13+17"},
        {"cut, the anchor at the end", text, 29, 10, "^21 " + rowsFrom(21, 30)},
        {"too tall by the blank rows at the bottom: they go", "xxx.xxxxxxxxxxx.xxx.xxx.......", 0,
         23, rowsFrom(0, 23)},
        {"then the rest is cut", std::string(26, 'x') + "....", 29, 10, "^17 " + rowsFrom(17, 26)},
        {"cut, the anchor at the start", text, 0, 10, rowsFrom(0, 9) + " v21"},
        {"cut, the anchor in the middle", text, 15, 10, "^11 " + rowsFrom(11, 19) + " v11"},
        {"cut, near the start needs no marker above", text, 3, 10, rowsFrom(0, 9) + " v21"},
        {"cut, the rows above count the blank ones", "x..." + std::string(26, 'x'), 29, 10,
         "^21 " + rowsFrom(21, 30)},
        {"cut, an anchor on a folded run", std::string(12, 'x') + "......" + std::string(12, 'x'),
         14, 7, "^10 10 11 _12+6 18 19 v10"},
    };
    for (const Case& c : cases) {
        bool blank[SCREEN_ROWS];
        blanks(c.rows, blank);
        Fold fold = foldScreen(blank, c.anchor, c.height);
        EXPECT_EQ(describe(fold), c.expected) << c.name;
        EXPECT_LE(fold.length, c.height) << c.name;
    }
}

// A screen the current console writes on keeps its cursor in view; else the output's screen its
// newest output, and the other (the help text) its first row.
TEST(TerminalFold, AnchorsAtTheCursorElseAtTheNewestOutputOrTheFirstRow) {
    bool blank[SCREEN_ROWS];
    blanks("xx.x......x...................", blank);
    EXPECT_EQ(foldAnchor(blank, 3, true), 3);
    EXPECT_EQ(foldAnchor(blank, 40, false), 29); // a window that reaches past the screen
    EXPECT_EQ(foldAnchor(blank, -1, true), 10);
    EXPECT_EQ(foldAnchor(blank, -1, false), 0);
    blanks(std::string(30, '.'), blank);
    EXPECT_EQ(foldAnchor(blank, -1, true), 0);
}

// A view scrolled a page at a time: from the first item, down to where the last page shows the
// last item without a marker below, and back up again.
TEST(TerminalFold, ScrollsAPageAtATime) {
    bool blank[SCREEN_ROWS];
    blanks(std::string(30, 'x'), blank);
    struct Case {
        int first;
        std::string expected;
    } cases[] = {
        {0, rowsFrom(0, 9) + " v21"},
        {9, "^9 " + rowsFrom(9, 17) + " v13"},
        {21, "^21 " + rowsFrom(21, 30)},
        {25, "^21 " + rowsFrom(21, 30)}, // past the last page: the last page
    };
    for (const Case& c : cases) {
        Fold fold = foldScreenFrom(blank, c.first, 10);
        EXPECT_EQ(describe(fold), c.expected) << c.first;
    }
    Fold fold = foldScreenFrom(blank, 0, 10);
    int pages = 0;
    while (fold.end < fold.items && pages++ < 10)
        fold = foldScreenFrom(blank, fold.end, 10);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(describe(fold), "^21 " + rowsFrom(21, 30));
    EXPECT_EQ(foldPageAbove(fold, 10), 13);
    EXPECT_EQ(foldPageAbove(foldScreenFrom(blank, 5, 10), 10), 0);
    // A screen that fits shows whole, wherever it is asked to start.
    blanks("xx.x......x...................", blank);
    EXPECT_EQ(describe(foldScreenFrom(blank, 3, 23)), "0 1 2 3 _4+6 10 _11+19");
}

TEST(TerminalFold, BlankRowsHoldOnlySpaces) {
    Screen screen;
    screen.columns = 40;
    memset(screen.cells, ' ', sizeof screen.cells);
    screen.cells[1][39] = '.';
    screen.cells[2][45] = 'x'; // past the bottom screen's width: not on the screen
    screen.cells[3][0] = 0;    // byte 0 reads as a blank
    bool blank[SCREEN_ROWS];
    blankRows(screen, blank);
    EXPECT_TRUE(blank[0]);
    EXPECT_FALSE(blank[1]);
    EXPECT_TRUE(blank[2]);
    EXPECT_TRUE(blank[3]);
}

TEST(TerminalFold, MarkersSayHowManyRows) {
    EXPECT_EQ(foldMarker({FoldKind::Blank, 3, 12}), U"··· 12 blank rows ···");
    EXPECT_EQ(foldMarker({FoldKind::Above, 0, 1}), U"··· 1 row above ···");
    EXPECT_EQ(foldMarker({FoldKind::Below, 20, 10}), U"··· 10 rows below ···");
    EXPECT_EQ(foldMarker({FoldKind::Above, 0, 9}, "PgUp"), U"··· 9 rows above, PgUp ···");
}

} // namespace
