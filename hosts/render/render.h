// The renderer: both screens' cell stores turned into pixels, laid out on one canvas. All 30
// rows of a screen are drawn; nothing lands outside a screen's own rectangle. Used by the
// window, by screenshots and by the headless host's PNGs, so it needs no display.
#pragma once

#include <stdint.h>

#include "hosts/base/layout.h"
#include "platform/console.h"

// Pixels are 0x00RRGGBB.
enum : uint32_t {
    RENDER_INK = 0xC0C0C0,    // light grey text
    RENDER_PAPER = 0x000000,  // on black
    RENDER_MARGIN = 0x202020, // the canvas around the screens
};

// A canvas: the screens touching, in pixels; `cells` says where each lies, in cells.
struct RenderCanvas {
    int width, height;
    ScreenLayout cells;
};

// The canvas of a layout (one screen at a time shows singleShown).
RenderCanvas renderCanvas(Layout layout, gfxScreen_t singleShown);

// Draws one cell's glyph (code page 437 byte) into pixels, 8 by 8 from its top-left pixel.
void renderCell(unsigned char byte, uint32_t* pixels, int pitch);

// Draws screen's visible cells into pixels (pitch: pixels from one row to the next).
void renderScreen(const Screen& screen, uint32_t* pixels, int pitch);

// Draws the whole canvas (canvas.width * canvas.height pixels, no gaps between rows).
void renderScreens(const RenderCanvas& canvas, const Screen& top, const Screen& bottom,
                   uint32_t* pixels);
