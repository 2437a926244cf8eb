/*
 * Picks how the two screens fit a terminal and works out the cell where each one starts.
 * placeScreens does not check the size again, so its layout must already fit, as chooseLayout's
 * answer does. Cells count from 0 and each frame border takes one.
 */
#include "terminal_layout.h"

#include <initializer_list>

namespace {

const int TOP_WIDTH = 50, BOTTOM_WIDTH = 40, HEIGHT = 30;
const int BOTTOM_INSET = (TOP_WIDTH - BOTTOM_WIDTH) / 2; // the bottom screen is centred

bool fits(Layout layout, int columns, int rows) {
    switch (layout) {
    case Layout::Side: return columns >= SIDE_COLUMNS && rows >= SIDE_ROWS;
    case Layout::Stacked: return columns >= STACKED_COLUMNS && rows >= STACKED_ROWS;
    case Layout::Single: return columns >= SINGLE_COLUMNS && rows >= SINGLE_ROWS;
    // Never fitting is what makes TooSmall mean no preference: chooseLayout then goes on to its
    // list.
    case Layout::TooSmall: return false;
    }
    return false;
}

// The first cell of a span of `size` centred in `room`.
int centre(int room, int size) {
    return (room - size) / 2;
}

} // namespace

Layout chooseLayout(int columns, int rows, Layout preferred) {
    if (fits(preferred, columns, rows)) return preferred;
    for (Layout layout : {Layout::Side, Layout::Stacked, Layout::Single})
        if (fits(layout, columns, rows)) return layout;
    return Layout::TooSmall;
}

Placement placeScreens(Layout layout, int columns, int rows, bool showBottom) {
    Placement p{layout, {{false, 0, 0}, {false, 0, 0}}, -1};
    if (layout == Layout::Side) {
        int left = centre(columns, SIDE_COLUMNS), top = centre(rows, SIDE_ROWS);
        p.screens[0] = {true, left + 1, top + 1};
        // At 100 columns left is 3: the top screen starts at column 4, the shared border is 54 and
        // this screen starts at 55.
        p.screens[1] = {true, left + 1 + TOP_WIDTH + 1, top + 1};
    } else if (layout == Layout::Stacked) {
        int left = centre(columns, STACKED_COLUMNS), top = centre(rows, STACKED_ROWS);
        p.screens[0] = {true, left + 1, top + 1};
        p.screens[1] = {true, left + 1 + BOTTOM_INSET, top + 1 + HEIGHT + 1};
    } else if (layout == Layout::Single) {
        // A line under the frame for the hint, when there is room for it.
        int height = rows > SINGLE_ROWS ? SINGLE_ROWS + 1 : SINGLE_ROWS;
        int top = centre(rows, height);
        int width = showBottom ? BOTTOM_WIDTH + 2 : TOP_WIDTH + 2;
        p.screens[showBottom ? 1 : 0] = {true, centre(columns, width) + 1, top + 1};
        // At 40 rows height is 33 and top is 3, so the hint takes row 35, just under the frame.
        if (rows > SINGLE_ROWS) p.hintRow = top + SINGLE_ROWS;
    }
    return p;
}
