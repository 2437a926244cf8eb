#include "hosts/terminal/terminal_layout.h"

#include <initializer_list>

#include "platform/console.h"

namespace {

const int FRAME = 1;       // a frame is one cell wide
const int STATUS_ROWS = 1; // the status line under everything

ScreenLayout framed(Layout layout, bool showBottom) {
    return layoutScreens(layout, showBottom ? GFX_BOTTOM : GFX_TOP, FRAME);
}

// The terminal size an arrangement needs.
void needs(Arrangement a, int& columns, int& rows) {
    ScreenLayout box = framed(a.layout, false);
    switch (a.fit) {
    case Fit::Framed:
        columns = box.columns;
        rows = box.rows + STATUS_ROWS;
        return;
    case Fit::Unframed:
        // Side by side keeps the line between the screens, and may leave out the status line.
        columns = box.columns - 2 * FRAME;
        rows = SCREEN_ROWS + (a.layout == Layout::Side ? 0 : STATUS_ROWS);
        return;
    case Fit::Folded:
        columns = SMALLEST_COLUMNS;
        rows = SMALLEST_ROWS;
        return;
    }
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

Placement placeScreens(std::optional<Arrangement> arrangement, int columns, int rows,
                       bool showBottom) {
    Placement p{arrangement, true, {{false, 0, 0}, {false, 0, 0}}, -1, 0};
    if (!arrangement) return p;
    ScreenLayout box = framed(arrangement->layout, showBottom);
    int width = box.columns, height = box.rows, inset = 0, lift = 0;
    if (arrangement->fit != Fit::Framed) {
        // No top or bottom lines; the left and right ones only where they fit.
        p.sideLines = columns >= box.columns;
        inset = p.sideLines ? 0 : FRAME;
        width -= 2 * inset;
        lift = FRAME;
        height = SCREEN_ROWS;
    }
    bool folded = arrangement->fit == Fit::Folded;
    p.statusRow = folded || rows > height ? rows - STATUS_ROWS : -1;
    int left = centre(columns, width);
    int top = folded ? 0 : centre(rows - STATUS_ROWS, height);
    if (top < 0) top = 0;
    for (int s = 0; s < 2; s++)
        p.screens[s] = {box.screens[s].shown, left + box.screens[s].column - inset,
                        top + box.screens[s].row - lift};
    if (folded) p.foldRows = rows - STATUS_ROWS;
    return p;
}
