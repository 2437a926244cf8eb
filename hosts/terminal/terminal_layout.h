// Where the two screens go in a terminal of a given size. Each screen sits in a thin frame of
// line-drawing characters; frames that touch share their border. The layout is centred.
#pragma once

#include <optional>

#include "hosts/shared/layout.h"

// The terminal size a layout needs, frames included: side by side 93x32, stacked 52x63, one
// screen at a time 52x32.
void layoutNeeds(Layout layout, int& columns, int& rows);

// The layout for a terminal of columns x rows: the preferred one when it fits, else side by side,
// stacked or one screen, the first that fits; none when the terminal is too small for all three.
std::optional<Layout> chooseLayout(int columns, int rows, std::optional<Layout> preferred);

struct Placement {
    std::optional<Layout> layout; // none: the terminal is too small
    ScreenPlace screens[2];       // by gfxScreen_t: the terminal cell of each top-left cell
    int hintRow; // one screen at a time: the row for the swap hint, or -1 for no room
};

// Places the screens for layout in a terminal of columns x rows; showBottom picks the screen that
// the one-screen layout shows.
Placement placeScreens(std::optional<Layout> layout, int columns, int rows, bool showBottom);
