#include "hosts/terminal/terminal_layout.h"

#include <initializer_list>

namespace {

const int FRAME = 1; // a frame is one cell wide

ScreenLayout framed(Layout layout, bool showBottom) {
    return layoutScreens(layout, showBottom ? GFX_BOTTOM : GFX_TOP, FRAME);
}

bool fits(Layout layout, int columns, int rows) {
    int needColumns, needRows;
    layoutNeeds(layout, needColumns, needRows);
    return columns >= needColumns && rows >= needRows;
}

// The first cell of a span of `size` centred in `room`.
int centre(int room, int size) {
    return (room - size) / 2;
}

} // namespace

void layoutNeeds(Layout layout, int& columns, int& rows) {
    ScreenLayout box = framed(layout, false);
    columns = box.columns;
    rows = box.rows;
}

std::optional<Layout> chooseLayout(int columns, int rows, std::optional<Layout> preferred) {
    if (preferred && fits(*preferred, columns, rows)) return preferred;
    for (Layout layout : {Layout::Side, Layout::Stacked, Layout::Single})
        if (fits(layout, columns, rows)) return layout;
    return std::nullopt;
}

Placement placeScreens(std::optional<Layout> layout, int columns, int rows, bool showBottom) {
    Placement p{layout, {{false, 0, 0}, {false, 0, 0}}, -1};
    if (!layout) return p;
    ScreenLayout box = framed(*layout, showBottom);
    // One screen at a time: a line under the frame for the hint, when there is room for it.
    bool hint = *layout == Layout::Single && rows > box.rows;
    int left = centre(columns, box.columns), top = centre(rows, box.rows + (hint ? 1 : 0));
    for (int s = 0; s < 2; s++)
        p.screens[s] = {box.screens[s].shown, left + box.screens[s].column,
                        top + box.screens[s].row};
    if (hint) p.hintRow = top + box.rows;
    return p;
}
