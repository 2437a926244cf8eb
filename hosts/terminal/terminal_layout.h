// Where the two screens go in a terminal of a given size. The last row (or two) is kept for the
// status line. Where there is room, each screen sits in a thin frame of line-drawing characters
// (frames that touch share their border); in shorter terminals the frames lose their top and
// bottom lines, and below that one screen at a time is folded into the rows there are.
#pragma once

#include <optional>

#include "hosts/base/layout.h"

// How the screens fit the terminal.
enum class Fit : unsigned char {
    Framed,   // whole frames: side by side 93x33, stacked 52x64, one screen 52x33
    Unframed, // frames without top and bottom lines: side by side 91x31, one screen 50x31
    Folded,   // one screen, runs of blank rows folded (and, if need be, cut): 50x16
};

struct Arrangement {
    Layout layout;
    Fit fit;
    bool operator==(const Arrangement&) const = default;
};

// The smallest terminal for any arrangement; below it the terminal shows only the size message.
enum { SMALLEST_COLUMNS = 50, SMALLEST_ROWS = 16 };

// The arrangement for a terminal of columns x rows: the whole frames of the preferred layout, else
// of side by side, stacked or one screen, the first that fits; then the same without top and
// bottom lines; then one folded screen. None when the terminal is smaller than all of them.
std::optional<Arrangement> chooseLayout(int columns, int rows, std::optional<Layout> preferred);

// The smallest terminal that shows `layout` (with the status line).
void layoutNeeds(Layout layout, int& columns, int& rows);

// What a one-screen layout shows in the screens' place: either screen, or the inspector (where
// it does not fit beside them).
enum class Place : unsigned char { Top, Bottom, Inspector };

struct Placement {
    std::optional<Arrangement> arrangement; // none: the terminal is too small
    bool sideLines;                         // the frames' left and right lines are drawn
    ScreenPlace screens[2]; // by gfxScreen_t: the terminal cell of each top-left cell
    Place shown;            // what a one-screen layout shows; Top elsewhere
    int statusRow;          // the first of the status line's rows, -1 for none (too small)
    int statusRows;         // 1, or 2 where the screens leave a row to spare
    int foldRows;           // Folded: the rows the folded screen (and what goes under it) may take

    bool oneScreen() const { return arrangement && arrangement->layout == Layout::Single; }
    bool folded() const { return arrangement && arrangement->fit == Fit::Folded; }
};

// Places the screens for arrangement in a terminal of columns x rows; shown: what a one-screen
// arrangement shows.
Placement placeScreens(std::optional<Arrangement> arrangement, int columns, int rows, Place shown);
