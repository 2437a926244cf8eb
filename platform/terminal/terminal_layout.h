// Where the two screens go in a terminal of a given size. Each screen sits in a thin frame of
// line-drawing characters; frames that touch share their border. The layout is centred.
#pragma once

enum class Layout { Side, Stacked, Single, TooSmall };

// What each layout needs, frames included.
enum {
    SIDE_COLUMNS = 93, // |top 50|bottom 40|
    SIDE_ROWS = 32,
    STACKED_COLUMNS = 52, // top over bottom, the bottom centred under the top as on the handheld
    STACKED_ROWS = 63,
    SINGLE_COLUMNS = 52, // one screen at a time
    SINGLE_ROWS = 32,
};

// The layout for a terminal of columns x rows: the preferred one when it fits (Layout::TooSmall
// for no preference), else side by side, stacked or one screen, the first that fits.
Layout chooseLayout(int columns, int rows, Layout preferred);

// Where a screen's cells go: the terminal cell of its top-left cell; shown false when the layout
// leaves it out.
struct ScreenPlace {
    bool shown;
    int column;
    int row;
};

struct Placement {
    Layout layout;
    ScreenPlace screens[2]; // by gfxScreen_t: top, bottom
    int hintRow;            // one screen at a time: the row for the swap hint, or -1 for no room
};

// Places the screens for layout in a terminal of columns x rows; showBottom picks the screen that
// the one-screen layout shows.
Placement placeScreens(Layout layout, int columns, int rows, bool showBottom);
