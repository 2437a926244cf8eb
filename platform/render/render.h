// The renderer: both screens' cell stores turned into pixels, laid out on one canvas. Only the
// visible rows (0 to 29) are drawn; nothing lands outside a screen's own rectangle. Used by the
// window, by screenshots and by the headless host's PNGs, so it needs no display.
#pragma once

#include <stdint.h>

#include "../console.h"

// Pixels are 0x00RRGGBB.
enum : uint32_t {
    RENDER_INK = 0xC0C0C0,    // light grey text
    RENDER_PAPER = 0x000000,  // on black
    RENDER_MARGIN = 0x202020, // the canvas around the screens
};

enum class RenderLayout { Stacked, Side, Single };

struct ScreenPlace {
    bool shown;
    int x, y; // the screen's top-left pixel on the canvas
};

struct RenderCanvas {
    int width, height;
    ScreenPlace top, bottom;
};

// Stacked: the top screen above the bottom one, centred under it. Side: side by side, tops level.
// Single: one screen at a time (singleShown), on a canvas the size of the top screen.
RenderCanvas renderCanvas(RenderLayout layout, gfxScreen_t singleShown);

int renderScreenWidth(gfxScreen_t screen);
int renderScreenHeight(void);

// Draws screen's visible cells into pixels (pitch: pixels from one row to the next).
void renderScreen(const Screen& screen, uint32_t* pixels, int pitch);

// Draws the whole canvas (canvas.width * canvas.height pixels, no gaps between rows).
void renderScreens(const RenderCanvas& canvas, const Screen& top, const Screen& bottom,
                   uint32_t* pixels);
