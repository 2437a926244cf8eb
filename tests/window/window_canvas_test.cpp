// The window's canvas: the screens as the renderer draws them, the status line under them and
// the inspector's panel beside them, in the console font's glyphs.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "hosts/render/glyphs.h"
#include "hosts/render/window_canvas.h"

namespace {

// Whether the 8 by 8 pixels at cell (column, row) of a canvas are byte's glyph in the text
// colours.
bool cellShows(const std::vector<uint32_t>& pixels, int width, int column, int row,
               unsigned char byte) {
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            // The highest bit of a glyph row is its leftmost pixel: x = 0 tests 0x80, x = 7 tests
            // 0x01.
            bool ink = glyphRows[byte][y] & (0x80 >> x);
            if (pixels[(size_t)(row * 8 + y) * (size_t)width + (size_t)(column * 8 + x)] !=
                (ink ? RENDER_INK : RENDER_PAPER))
                return false;
        }
    return true;
}

Screen filledScreen(int columns, u8 byte) {
    Screen screen;
    screen.columns = columns;
    memset(screen.cells, byte, sizeof screen.cells);
    return screen;
}

TEST(WindowCanvas, TheStatusRowIsTheFontsGlyphs) {
    struct Case {
        const char* text;
        std::string cells; // the glyphs' bytes, then blanks to the row's end
    } cases[] = {
        {"ended after 3", "ended after 3"},
        {"1/999 \u00b7 F1 keys", "1/999 \xFA F1 keys"},
        {"stop \u2014 kept\u2026", "stop - kept\xAF"},
        {"\u00e9\u4e00\xff", "\x82??"}, // no glyph, no UTF-8: '?'
        {"", ""},
        {"a row longer than the twenty columns", "a row longer than th"},
    };
    const int columns = 20;
    for (const Case& c : cases) {
        // Filler in place of zeros: as long as neither text colour is 0x123456, a cell that
        // renderTextRow skipped, a blank at the end included, fails.
        std::vector<uint32_t> pixels((size_t)columns * 8 * 8, 0x123456);
        renderTextRow(c.text, columns, pixels.data(), columns * 8);
        for (int column = 0; column < columns; column++) {
            // One byte of cells is one column. The cast keeps bytes such as 0xFA from turning
            // negative where char is signed, as they index the glyph table.
            unsigned char byte =
                column < (int)c.cells.size() ? (unsigned char)c.cells[(size_t)column] : ' ';
            EXPECT_TRUE(cellShows(pixels, columns * 8, column, 0, byte)) << c.text << " " << column;
        }
    }
}

TEST(WindowCanvas, StatusUnderTheScreensAndThePanelBesideThem) {
    struct Case {
        Layout layout;
        bool inspector;
        int width, height, panelRows, statusColumns;
    } cases[] = {
        {Layout::Stacked, false, 400, 488, 0, 50},
        {Layout::Stacked, true, 704, 488, 60, 88},
        {Layout::Side, true, 1024, 248, 30, 128},
        {Layout::Single, false, 400, 248, 0, 50},
    };
    Screen top = filledScreen(50, 'T'), bottom = filledScreen(40, 'B');
    for (const Case& c : cases) {
        WindowCanvas canvas = windowCanvas(c.layout, GFX_TOP, c.inspector);
        EXPECT_EQ(canvas.width, c.width);
        EXPECT_EQ(canvas.height, c.height);
        EXPECT_EQ(windowPanelRows(canvas), c.panelRows);
        EXPECT_EQ(windowStatusColumns(canvas), c.statusColumns);

        WindowText text;
        text.status = "S";
        text.inspector = {"P1", "P2"};
        std::vector<uint32_t> pixels((size_t)canvas.width * canvas.height);
        renderWindow(canvas, top, bottom, text, pixels.data());
        // The screens' part is what the renderer draws, pixel for pixel.
        std::vector<uint32_t> screens((size_t)canvas.screens.width * canvas.screens.height);
        // Drawn a second time into a buffer of their own width. The comparison goes row by row
        // because the strides differ once the panel widens the canvas, 704 pixels against 400.
        renderScreens(canvas.screens, top, bottom, screens.data());
        for (int y = 0; y < canvas.screens.height; y++)
            ASSERT_EQ(memcmp(&pixels[(size_t)y * canvas.width],
                             &screens[(size_t)y * canvas.screens.width],
                             (size_t)canvas.screens.width * 4),
                      0)
                << y;
        int statusRow = canvas.screens.height / 8;
        EXPECT_TRUE(cellShows(pixels, canvas.width, 0, statusRow, 'S'));
        // With the inspector the status line runs on under the panel: of 88 columns the last, 87,
        // must be a blank.
        EXPECT_TRUE(cellShows(pixels, canvas.width, c.statusColumns - 1, statusRow, ' '));
        if (!c.inspector) continue;
        // The panel begins where the screens end, at column 400 / 8 = 50 when stacked; its own
        // first column is a blank margin.
        int panel = canvas.screens.width / 8;
        EXPECT_TRUE(cellShows(pixels, canvas.width, panel, 0, ' '));
        EXPECT_TRUE(cellShows(pixels, canvas.width, panel + 1, 0, 'P'));
        EXPECT_TRUE(cellShows(pixels, canvas.width, panel + 2, 1, '2'));
        // The panel's 38th and last column at its bottom row: rows without inspector text are
        // blank.
        EXPECT_TRUE(cellShows(pixels, canvas.width, panel + 37, c.panelRows - 1, ' '));
    }
}

// The longest row, "F1  these keys", has 14 characters; a blank on either side makes the legend 16
// columns wide, 0 to 15, for the shorter row as well. Its two rows cover rows 0 and 1, so row 2
// shows the top screen.
TEST(WindowCanvas, TheLegendLiesOverTheScreensAsWideAsItsRows) {
    WindowCanvas canvas = windowCanvas(Layout::Stacked, GFX_TOP, false);
    Screen top = filledScreen(50, 'T'), bottom = filledScreen(40, 'B');
    WindowText text;
    text.legend = {"keys", "F1  these keys"};
    std::vector<uint32_t> pixels((size_t)canvas.width * canvas.height);
    renderWindow(canvas, top, bottom, text, pixels.data());
    struct Cell {
        int column, row;
        unsigned char byte;
    } cells[] = {
        {0, 0, ' '}, {1, 0, 'k'},  {5, 0, ' '},  {15, 0, ' '}, {16, 0, 'T'}, // a blank margin
        {1, 1, 'F'}, {14, 1, 's'}, {15, 1, ' '}, {16, 1, 'T'},               // the screen after it
        {0, 2, 'T'},
    };
    for (const Cell& c : cells)
        EXPECT_TRUE(cellShows(pixels, canvas.width, c.column, c.row, c.byte))
            << c.column << "," << c.row;
}

} // namespace
