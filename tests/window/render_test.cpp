/*
 * Checks the glyph table on its own, then checks what the renderer makes of it. The render tests
 * fill two Screen grids of character cells, pass them through draw, which sizes a canvas for the
 * layout and renders into a fresh pixel buffer, and compare 8 by 8 blocks of that buffer with
 * glyphRows. Layout positions are tested separately in cells, so a wrong place can be told from a
 * wrong pixel.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "hosts/render/glyphs.h"
#include "hosts/render/render.h"

namespace {

Screen blankScreen(int columns) {
    Screen screen;
    screen.columns = columns;
    // The whole array is filled, not just the columns in use, so a 40-column screen has no
    // uninitialised cells to its right.
    memset(screen.cells, CELL_BLANK, sizeof screen.cells);
    return screen;
}

// Whether the 8 by 8 pixels at (x, y) of a canvas are byte's glyph in the text colours.
bool cellShows(const std::vector<uint32_t>& pixels, int width, int x, int y, unsigned char byte) {
    for (int row = 0; row < 8; row++)
        for (int column = 0; column < 8; column++) {
            // The high bit is the leftmost pixel: a row byte of 0x80 inks column 0 only, and 0x01
            // inks column 7 only.
            bool ink = glyphRows[byte][row] & (0x80 >> column);
            if (pixels[(y + row) * width + x + column] != (ink ? RENDER_INK : RENDER_PAPER))
                return false;
        }
    return true;
}

struct Drawn {
    RenderCanvas canvas;
    std::vector<uint32_t> pixels;
};

Drawn draw(Layout layout, const Screen& top, const Screen& bottom, gfxScreen_t shown = GFX_TOP) {
    Drawn drawn{renderCanvas(layout, shown), {}};
    // The buffer must have its full size before rendering, because renderScreens receives a bare
    // pointer with no length. The filler stays wherever nothing is drawn, so an unpainted pixel
    // does not pass for a zero colour.
    drawn.pixels.assign((size_t)drawn.canvas.width * drawn.canvas.height, 0x123456);
    renderScreens(drawn.canvas, top, bottom, drawn.pixels.data());
    return drawn;
}

TEST(Glyphs, BlankFullAndDistinct) {
    for (int row = 0; row < 8; row++) {
        EXPECT_EQ(glyphRows[(unsigned char)' '][row], 0);
        EXPECT_EQ(glyphRows[0][row], 0);
        EXPECT_EQ(glyphRows[0xDB][row], 0xFF); // the full block
    }
    // Every printable ASCII character and every byte above 127 (save 0xFF, a no-break space)
    // has ink, and no two of the letters and digits look alike.
    for (int byte = 1; byte < 255; byte++) {
        if (byte == ' ') continue;
        int ink = 0;
        // This counts rows that hold ink, not pixels; one such row is enough.
        for (int row = 0; row < 8; row++)
            ink += glyphRows[byte][row] != 0;
        EXPECT_GT(ink, 0) << "byte " << byte;
    }
    const char* distinct = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+-<>[].;";
    for (const char* a = distinct; *a; a++)
        for (const char* b = a + 1; *b; b++)
            EXPECT_NE(memcmp(glyphRows[(unsigned char)*a], glyphRows[(unsigned char)*b], 8), 0)
                << *a << " and " << *b;
}

// Places in cells: the screens touch, the bottom one centred under the top one.
TEST(Render, LayoutsPlaceTheScreens) {
    // Sizes are in pixels and places in cells of 8 pixels. Stacked is 50 * 8 = 400 wide and 2 * 30
    // * 8 = 480 high; Side is (50 + 40) * 8 = 720 wide. Centring 40 columns under 50 gives column
    // (50 - 40) / 2 = 5.
    struct Case {
        Layout layout;
        gfxScreen_t shown;
        int width, height;
        ScreenPlace top, bottom;
    } cases[] = {
        {Layout::Stacked, GFX_TOP, 400, 480, {true, 0, 0}, {true, 5, 30}},
        {Layout::Side, GFX_TOP, 720, 240, {true, 0, 0}, {true, 50, 0}},
        {Layout::Single, GFX_TOP, 400, 240, {true, 0, 0}, {false, 5, 0}},
        {Layout::Single, GFX_BOTTOM, 400, 240, {false, 0, 0}, {true, 5, 0}},
    };
    for (const Case& c : cases) {
        RenderCanvas canvas = renderCanvas(c.layout, c.shown);
        EXPECT_EQ(canvas.width, c.width);
        EXPECT_EQ(canvas.height, c.height);
        const ScreenPlace* places = canvas.cells.screens;
        EXPECT_EQ(places[0].shown, c.top.shown);
        EXPECT_EQ(places[1].shown, c.bottom.shown);
        // The place of a hidden screen is not compared, so its numbers in the table carry no
        // meaning.
        if (c.top.shown) {
            EXPECT_EQ(places[0].column, c.top.column);
            EXPECT_EQ(places[0].row, c.top.row);
        }
        if (c.bottom.shown) {
            EXPECT_EQ(places[1].column, c.bottom.column);
            EXPECT_EQ(places[1].row, c.bottom.row);
        }
    }
}

TEST(Render, CellsLandAtTheirPixels) {
    Screen top = blankScreen(50), bottom = blankScreen(40);
    top.cells[0][0] = 'A';
    // Row 29, column 49 is the last cell of the top screen, which catches a grid cut short or
    // shifted.
    top.cells[29][49] = 0xDB;
    top.cells[3][7] = '+';
    bottom.cells[0][0] = 'B';
    bottom.cells[29][39] = ']';
    for (Layout layout : {Layout::Stacked, Layout::Side}) {
        Drawn d = draw(layout, top, bottom);
        const ScreenPlace& bottomPlace = d.canvas.cells.screens[GFX_BOTTOM];
        // Stacked puts the bottom screen's place (5, 30) at pixel (40, 240); Side puts (50, 0) at
        // (400, 0).
        int w = d.canvas.width, bx = bottomPlace.column * 8, by = bottomPlace.row * 8;
        EXPECT_TRUE(cellShows(d.pixels, w, 0, 0, 'A'));
        EXPECT_TRUE(cellShows(d.pixels, w, 49 * 8, 29 * 8, 0xDB));
        EXPECT_TRUE(cellShows(d.pixels, w, 7 * 8, 3 * 8, '+'));
        // The neighbour of 'A' must stay blank, so a glyph may not spill past its 8 columns.
        EXPECT_TRUE(cellShows(d.pixels, w, 8, 0, ' '));
        EXPECT_TRUE(cellShows(d.pixels, w, bx, by, 'B'));
        EXPECT_TRUE(cellShows(d.pixels, w, bx + 39 * 8, by + 29 * 8, ']'));
    }
    Drawn stacked = draw(Layout::Stacked, top, bottom);
    // Beside the narrower bottom screen lies the margin, in its own colour.
    EXPECT_EQ(stacked.pixels[240 * 400 + 0], RENDER_MARGIN);
    // The bottom screen covers x from 40 to 359, so the canvas's last pixel, at x = 399, is in the
    // right margin.
    EXPECT_EQ(stacked.pixels[479 * 400 + 399], RENDER_MARGIN);
}

TEST(Render, SingleLayoutDrawsOnlyTheShownScreen) {
    Screen top = blankScreen(50), bottom = blankScreen(40);
    top.cells[0][0] = 'T';
    bottom.cells[0][0] = 'B';
    Drawn shownTop = draw(Layout::Single, top, bottom, GFX_TOP);
    EXPECT_TRUE(cellShows(shownTop.pixels, 400, 0, 0, 'T'));
    // Pixel x = 40 is where the bottom screen's first cell would land if it were drawn too.
    EXPECT_FALSE(cellShows(shownTop.pixels, 400, 40, 0, 'B'));
    Drawn shownBottom = draw(Layout::Single, top, bottom, GFX_BOTTOM);
    EXPECT_TRUE(cellShows(shownBottom.pixels, 400, 40, 0, 'B'));
    EXPECT_EQ(shownBottom.pixels[0], RENDER_MARGIN);
}

} // namespace
