// The window's size out of fullscreen, from what the user chose: the layout, the inspector's
// panel and the scale. The scale is the user's; only the room on the display lowers the one the
// window shows, and it comes back once the room does (the panel closed, a smaller layout). A pure
// function of the choice and the room, so that every way to the same choice gives the same window.
#pragma once

#include "hosts/render/window_canvas.h"

struct SizeChoice {
    Layout layout = Layout::Stacked;
    gfxScreen_t shown = GFX_TOP; // the screen that shows one at a time
    bool panel = false;          // the inspector's panel beside the screens
    int scale = 2;               // the user's
};

// Pixels: the display's usable area less the window manager's frame, or a window's size.
struct SizePixels {
    int width, height;
    bool operator==(const SizePixels&) const = default;
};

// The scale the window shows its canvas at: the user's, lowered as far as the room needs (at
// least 1).
int windowSizeScale(const SizeChoice& choice, SizePixels room);

// The window's size for the choice: its canvas at that scale.
SizePixels windowSizeOf(const SizeChoice& choice, SizePixels room);

// The user's scale one step (1 or -1) from the one the window shows, within 1 and the largest
// that fits the room; a step up with no room to grow leaves the user's scale as it was.
int windowSizeStep(const SizeChoice& choice, SizePixels room, int step);
