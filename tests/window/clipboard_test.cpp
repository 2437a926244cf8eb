// What Ctrl+Shift+C copies: the screen's text as UTF-8, rows without their trailing blanks.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "hosts/window/clipboard.h"

namespace {

TEST(Clipboard, TheScreensTextTrimmed) {
    struct Row {
        int row, column;
        const char* bytes; // code page 437
    };
    struct Case {
        std::vector<Row> rows;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{{0, 1, "321"}}, " 321\n"},
        {{{0, 0, "Running Code :"}, {2, 0, "4321"}}, "Running Code :\n\n4321\n"},
        {{{1, 0, "\xc4\xc4"}, {1, 49, "\xdb"}},
         "\n\u2500\u2500" + std::string(47, ' ') + "\u2588\n"},
    };
    for (const Case& c : cases) {
        Screen screen;
        screen.columns = 50;
        memset(screen.cells, ' ', sizeof screen.cells);
        screen.cells[29][0] = 0; // a cell never written shows as a blank
        for (const Row& row : c.rows)
            memcpy(&screen.cells[row.row][row.column], row.bytes, strlen(row.bytes));
        EXPECT_EQ(clipboardScreenText(screen), c.text);
    }
}

} // namespace
