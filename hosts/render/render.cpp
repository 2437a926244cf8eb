/*
 * Sizes a canvas from a layout counted in character cells, then paints each shown screen onto it
 * cell by cell from the glyph table. Pitches and offsets count pixels, not bytes, which lets a
 * screen be drawn inside a wider canvas.
 */
#include "hosts/render/render.h"

#include "hosts/render/glyphs.h"

void renderCell(unsigned char byte, uint32_t* pixels, int pitch) {
    for (int y = 0; y < GLYPH_SIZE; y++) {
        unsigned char row = glyphRows[byte][y];
        for (int x = 0; x < GLYPH_SIZE; x++)
            pixels[y * pitch + x] = row & (0x80 >> x) ? RENDER_INK : RENDER_PAPER;
    }
}

RenderCanvas renderCanvas(Layout layout, gfxScreen_t singleShown) {
    ScreenLayout cells = layoutScreens(layout, singleShown, 0);
    return {cells.columns * GLYPH_SIZE, cells.rows * GLYPH_SIZE, cells};
}

void renderScreen(const Screen& screen, uint32_t* pixels, int pitch) {
    for (int row = 0; row < SCREEN_ROWS; row++)
        for (int column = 0; column < screen.columns; column++)
            renderCell(screen.cells[row][column],
                       pixels + (ptrdiff_t)row * GLYPH_SIZE * pitch +
                           (ptrdiff_t)column * GLYPH_SIZE,
                       pitch);
}

void renderScreens(const RenderCanvas& canvas, const Screen& top, const Screen& bottom,
                   uint32_t* pixels) {
    // The margin goes down first, since the screens drawn over it need not cover the whole canvas.
    for (int i = 0; i < canvas.width * canvas.height; i++)
        pixels[i] = RENDER_MARGIN;
    const Screen* screens[2] = {&top, &bottom};
    for (int s = 0; s < 2; s++) {
        const ScreenPlace& place = canvas.cells.screens[s];
        if (!place.shown) continue;
        // For example, row 2, column 5 on a canvas 400 pixels wide starts at 2 * 8 * 400 + 5 * 8 =
        // 6440.
        int offset = place.row * GLYPH_SIZE * canvas.width + place.column * GLYPH_SIZE;
        renderScreen(*screens[s], pixels + offset, canvas.width);
    }
}
