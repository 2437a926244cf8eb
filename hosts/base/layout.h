// How the two screens lie together: stacked (the top screen above the bottom one, centred under
// it, as on the handheld), side by side, or one at a time. The renderer (in pixels) and the
// terminal (in cells, with frames) place the screens from this one description.
#pragma once

#include <optional>

#include "platform/handheld.h"

enum class Layout { Stacked, Side, Single };

// The layout of a name as the command line gives it: stacked, side or single.
std::optional<Layout> layoutNamed(const char* name);
// The name of a layout, as the command line gives it.
const char* layoutName(Layout layout);

// Where a screen's top-left cell goes; shown false when the layout leaves the screen out.
struct ScreenPlace {
    bool shown;
    int column;
    int row;
};

// A layout's screens in a box of cells.
struct ScreenLayout {
    int columns, rows;      // the box
    ScreenPlace screens[2]; // by gfxScreen_t: top, bottom
};

// Lays out the screens with `border` cells of frame around each (0 for none); frames that touch
// share their border. One screen at a time shows `singleShown`, in a box the size of the top
// screen's, the bottom screen centred in it.
ScreenLayout layoutScreens(Layout layout, gfxScreen_t singleShown, int border);
