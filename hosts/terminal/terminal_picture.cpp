#include "hosts/terminal/terminal_picture.h"

#include <stdio.h>
#include <string.h>

#include "platform/cp437.h"

namespace {

// Which way lines leave a frame cell; a cell where two frames meet joins the lines of both.
enum { LINE_UP = 1, LINE_DOWN = 2, LINE_LEFT = 4, LINE_RIGHT = 8 };

const uint32_t lineGlyphs[16] = {
    ' ',    0x2502, 0x2502, 0x2502, 0x2500, 0x2518, 0x2510, 0x2524,
    0x2500, 0x2514, 0x250C, 0x251C, 0x2500, 0x2534, 0x252C, 0x253C,
};

struct Lines {
    int columns, rows;
    std::vector<uint8_t> cells;

    void add(int column, int row, uint8_t ways) {
        if (column >= 0 && column < columns && row >= 0 && row < rows)
            cells[(size_t)row * columns + column] |= ways;
    }
};

// A frame around width x height cells whose top-left cell is (column, row).
void addFrame(Lines& lines, int column, int row, int width, int height) {
    int left = column - 1, right = column + width, top = row - 1, bottom = row + height;
    for (int x = left; x <= right; x++) {
        uint8_t ways = (x > left ? LINE_LEFT : 0) | (x < right ? LINE_RIGHT : 0);
        lines.add(x, top, ways);
        lines.add(x, bottom, ways);
    }
    for (int y = top; y <= bottom; y++) {
        uint8_t ways = (y > top ? LINE_UP : 0) | (y < bottom ? LINE_DOWN : 0);
        lines.add(left, y, ways);
        lines.add(right, y, ways);
    }
}

void drawScreen(Picture& picture, const ScreenPlace& place, const Screen& screen) {
    for (int row = 0; row < SCREEN_ROWS; row++) {
        for (int column = 0; column < screen.columns; column++) {
            int x = place.column + column, y = place.row + row;
            if (x < 0 || x >= picture.columns || y < 0 || y >= picture.rows) continue;
            picture.at(x, y) = cp437CodePoints[screen.cells[row][column]];
        }
    }
}

// One line of ASCII text centred on row, cut to the picture's width.
void drawCentred(Picture& picture, int row, const char* text) {
    if (row < 0 || row >= picture.rows) return;
    int length = (int)strlen(text);
    if (length > picture.columns) length = picture.columns;
    int start = (picture.columns - length) / 2;
    for (int i = 0; i < length; i++)
        picture.at(start + i, row) = (unsigned char)text[i];
}

} // namespace

void pictureResize(Picture& picture, int columns, int rows, uint32_t fill) {
    picture.columns = columns;
    picture.rows = rows;
    picture.cells.assign((size_t)columns * rows, fill);
}

void drawPicture(Picture& picture, const Placement& placement, const Screen* const screens[2]) {
    std::fill(picture.cells.begin(), picture.cells.end(), (uint32_t)' ');
    if (!placement.layout) {
        // The longest form that fits of what the smallest layout needs.
        int needColumns, needRows;
        layoutNeeds(Layout::Single, needColumns, needRows);
        const char* forms[] = {"pocketbf needs a terminal of %dx%d; this one is %dx%d",
                               "pocketbf needs %dx%d, has %dx%d", "needs %dx%d, has %dx%d"};
        char message[96];
        for (const char* form : forms) {
            snprintf(message, sizeof message, form, needColumns, needRows, picture.columns,
                     picture.rows);
            if ((int)strlen(message) <= picture.columns) break;
        }
        drawCentred(picture, picture.rows / 2, message);
        return;
    }
    Lines lines{picture.columns, picture.rows, std::vector<uint8_t>(picture.cells.size(), 0)};
    for (int s = 0; s < 2; s++) {
        const ScreenPlace& place = placement.screens[s];
        if (place.shown)
            addFrame(lines, place.column, place.row, consoleScreenColumns((gfxScreen_t)s),
                     SCREEN_ROWS);
    }
    for (size_t i = 0; i < lines.cells.size(); i++)
        if (lines.cells[i]) picture.cells[i] = lineGlyphs[lines.cells[i]];
    drawScreens(picture, placement, screens);
    if (placement.hintRow >= 0)
        drawCentred(picture, placement.hintRow,
                    placement.screens[0].shown ? "Tab: the bottom screen" : "Tab: the top screen");
}

void drawScreens(Picture& picture, const Placement& placement, const Screen* const screens[2]) {
    if (!placement.layout) return;
    for (int s = 0; s < 2; s++)
        if (placement.screens[s].shown) drawScreen(picture, placement.screens[s], *screens[s]);
}
