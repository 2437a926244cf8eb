#include "hosts/terminal/terminal_layout.h"

#include <initializer_list>

#include "platform/console.h"

namespace {

const int FRAME = 1;       // a frame is one cell wide
const int STATUS_ROWS = 1; // the status line under everything, at the least
// A folded screen keeps this many rows before the status line takes a second one: the help text,
// the tallest screen with blank runs, folds into 23.
const int FOLD_ROWS_BEFORE_SECOND_STATUS_ROW = 23;

ScreenLayout framed(Layout layout, Place shown) {
    return layoutScreens(layout, shown == Place::Bottom ? GFX_BOTTOM : GFX_TOP, FRAME);
}

// The rows of the screens (and their frames' lines) of an arrangement that is not folded.
int screenRows(Arrangement a) {
    return a.fit == Fit::Framed ? framed(a.layout, Place::Top).rows : SCREEN_ROWS;
}

// The terminal size an arrangement needs, the status line's row included.
void needs(Arrangement a, int& columns, int& rows) {
    ScreenLayout box = framed(a.layout, Place::Top);
    switch (a.fit) {
    case Fit::Framed: columns = box.columns; break;
    // Side by side keeps the line between the screens.
    case Fit::Unframed: columns = box.columns - 2 * FRAME; break;
    case Fit::Folded:
        columns = SMALLEST_COLUMNS;
        rows = SMALLEST_ROWS;
        return;
    }
    rows = screenRows(a) + STATUS_ROWS;
}

bool fits(Arrangement a, int columns, int rows) {
    // Stacked screens without their frames' lines would still need twice the rows: never used.
    if (a.layout == Layout::Stacked && a.fit != Fit::Framed) return false;
    int needColumns = 0, needRows = 0;
    needs(a, needColumns, needRows);
    return columns >= needColumns && rows >= needRows;
}

// The first cell of a span of `size` centred in `room`.
int centre(int room, int size) {
    return (room - size) / 2;
}

// Two rows for the status line where the screens leave one to spare.
int statusRowsFor(Arrangement a, int rows) {
    int spare = rows - STATUS_ROWS -
                (a.fit == Fit::Folded ? FOLD_ROWS_BEFORE_SECOND_STATUS_ROW : screenRows(a));
    return spare >= 1 ? STATUS_ROWS + 1 : STATUS_ROWS;
}

} // namespace

std::optional<Arrangement> chooseLayout(int columns, int rows, std::optional<Layout> preferred) {
    for (Fit fit : {Fit::Framed, Fit::Unframed}) {
        if (preferred && fits({*preferred, fit}, columns, rows))
            return Arrangement{*preferred, fit};
        for (Layout layout : {Layout::Side, Layout::Stacked, Layout::Single})
            if (fits({layout, fit}, columns, rows)) return Arrangement{layout, fit};
    }
    if (fits({Layout::Single, Fit::Folded}, columns, rows))
        return Arrangement{Layout::Single, Fit::Folded};
    return std::nullopt;
}

void layoutNeeds(Layout layout, int& columns, int& rows) {
    Fit fit = layout == Layout::Single ? Fit::Folded
              : layout == Layout::Side ? Fit::Unframed
                                       : Fit::Framed;
    needs(Arrangement{layout, fit}, columns, rows);
}

Placement placeScreens(std::optional<Arrangement> arrangement, int columns, int rows, Place shown) {
    Placement p{arrangement, true, {{false, 0, 0}, {false, 0, 0}}, Place::Top, -1, 0, 0};
    if (!arrangement) return p;
    if (arrangement->layout == Layout::Single) p.shown = shown;
    ScreenLayout box = framed(arrangement->layout, p.shown);
    int width = box.columns, height = box.rows, inset = 0, lift = 0;
    if (arrangement->fit != Fit::Framed) {
        // No top or bottom lines; the left and right ones only where they fit.
        p.sideLines = columns >= box.columns;
        inset = p.sideLines ? 0 : FRAME;
        width -= 2 * inset;
        lift = FRAME;
        height = SCREEN_ROWS;
    }
    p.statusRows = statusRowsFor(*arrangement, rows);
    p.statusRow = rows - p.statusRows;
    bool folded = arrangement->fit == Fit::Folded;
    int left = centre(columns, width);
    int top = folded ? 0 : centre(p.statusRow, height);
    if (top < 0) top = 0;
    for (int s = 0; s < 2; s++)
        p.screens[s] = {box.screens[s].shown && p.shown != Place::Inspector,
                        left + box.screens[s].column - inset, top + box.screens[s].row - lift};
    if (folded) p.foldRows = p.statusRow;
    return p;
}
