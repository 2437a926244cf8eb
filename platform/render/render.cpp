/*
 * Paints character cells as pixels into a buffer the caller provides. renderCanvas works out the
 * canvas size and each screen's place; renderScreens fills that canvas with the margin colour and
 * then paints the shown screens over it, glyph by glyph.
 */
#include "render.h"

#include "glyphs.h"

namespace {

const int topWidth = 50 * GLYPH_SIZE;
const int bottomWidth = 40 * GLYPH_SIZE;
const int screenHeight = (int)SCREEN_ROWS * GLYPH_SIZE;

void drawCell(unsigned char byte, uint32_t* pixels, int pitch) {
    for (int y = 0; y < GLYPH_SIZE; y++) {
        // The highest bit is the leftmost pixel: a row of 0xA0 inks x 0 and x 2.
        unsigned char row = glyphRows[byte][y];
        for (int x = 0; x < GLYPH_SIZE; x++)
            pixels[y * pitch + x] = row & (0x80 >> x) ? RENDER_INK : RENDER_PAPER;
    }
}

} // namespace

int renderScreenWidth(gfxScreen_t screen) {
    return screen == GFX_TOP ? topWidth : bottomWidth;
}

int renderScreenHeight(void) {
    return screenHeight;
}

RenderCanvas renderCanvas(RenderLayout layout, gfxScreen_t singleShown) {
    // Half the difference in width, which leaves 5 cells of margin on either side of the 40-column
    // screen.
    int centred = (topWidth - bottomWidth) / 2;
    switch (layout) {
    case RenderLayout::Side:
        return {topWidth + bottomWidth, screenHeight, {true, 0, 0}, {true, topWidth, 0}};
    case RenderLayout::Single:
        // The canvas keeps the top screen's width whichever screen is shown, so switching does not
        // change its size.
        return {topWidth,
                screenHeight,
                {singleShown == GFX_TOP, 0, 0},
                {singleShown == GFX_BOTTOM, centred, 0}};
    case RenderLayout::Stacked: break;
    }
    return {topWidth, 2 * screenHeight, {true, 0, 0}, {true, centred, screenHeight}};
}

// The buffer must reach GLYPH_SIZE rows of pitch pixels for each row of cells; pitch counts
// pixels, not bytes, and may exceed the screen's width.
void renderScreen(const Screen& screen, uint32_t* pixels, int pitch) {
    for (int row = 0; row < SCREEN_ROWS; row++)
        for (int column = 0; column < screen.columns; column++)
            drawCell(screen.cells[row][column],
                     pixels + row * GLYPH_SIZE * pitch + column * GLYPH_SIZE, pitch);
}

void renderScreens(const RenderCanvas& canvas, const Screen& top, const Screen& bottom,
                   uint32_t* pixels) {
    // The margin goes first, as it covers the whole canvas and would wipe out the screens.
    for (int i = 0; i < canvas.width * canvas.height; i++)
        pixels[i] = RENDER_MARGIN;
    if (canvas.top.shown)
        renderScreen(top, pixels + canvas.top.y * canvas.width + canvas.top.x, canvas.width);
    if (canvas.bottom.shown)
        renderScreen(bottom, pixels + canvas.bottom.y * canvas.width + canvas.bottom.x,
                     canvas.width);
}
