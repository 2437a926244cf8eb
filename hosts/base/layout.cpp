/*
 * Works out where the two screens lie in a box of cells and how large that box is, and maps
 * layouts to and from their command-line names. Nothing is kept between calls: the places follow
 * from the arguments and the console's screen sizes alone.
 */
#include "hosts/base/layout.h"

#include <string.h>

#include "platform/console.h"

std::optional<Layout> layoutNamed(const char* name) {
    if (!name) return std::nullopt;
    if (!strcmp(name, "stacked")) return Layout::Stacked;
    if (!strcmp(name, "side")) return Layout::Side;
    if (!strcmp(name, "single")) return Layout::Single;
    return std::nullopt;
}

const char* layoutName(Layout layout) {
    switch (layout) {
    case Layout::Stacked: return "stacked";
    case Layout::Side: return "side";
    case Layout::Single: return "single";
    }
    return "";
}

ScreenLayout layoutScreens(Layout layout, gfxScreen_t singleShown, int border) {
    const int top = SCREEN_TOP_COLUMNS, bottom = SCREEN_BOTTOM_COLUMNS, rows = SCREEN_ROWS;
    const int inset = (top - bottom) / 2; // the bottom screen centred under the top one
    switch (layout) {
    case Layout::Side:
        return {border + top + border + bottom + border,
                border + rows + border,
                {{true, border, border}, {true, border + top + border, border}}};
    case Layout::Single:
        return {border + top + border,
                border + rows + border,
                {{singleShown == GFX_TOP, border, border},
                 {singleShown == GFX_BOTTOM, border + inset, border}}};
    case Layout::Stacked: break;
    }
    // With a border of 1, the top screen starts at row 1, one shared row of frame follows it, and
    // the bottom screen starts at row rows + 2.
    return {border + top + border,
            border + rows + border + rows + border,
            {{true, border, border}, {true, border + inset, border + rows + border}}};
}
