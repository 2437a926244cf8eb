#include "hosts/terminal/terminal_picture.h"

#include <stdio.h>
#include <string.h>

#include "hosts/base/cp437.h"
#include "hosts/base/inspector.h"
#include "hosts/base/key_table.h"
#include "hosts/base/utf8.h"
#include "hosts/terminal/terminal_fold.h"

namespace {

// Which way lines leave a frame cell; a cell where two frames meet joins the lines of both.
enum { LINE_UP = 1, LINE_DOWN = 2, LINE_LEFT = 4, LINE_RIGHT = 8 };

const uint32_t lineGlyphs[16] = {
    ' ',    0x2502, 0x2502, 0x2502, 0x2500, 0x2518, 0x2510, 0x2524,
    0x2500, 0x2514, 0x250C, 0x251C, 0x2500, 0x2534, 0x252C, 0x253C,
};

const size_t LEGEND_KEYS_WIDTH = 15; // the legend's keys column; longer keys push their words on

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

// A frame's left and right lines alone, beside height rows.
void addSides(Lines& lines, int column, int row, int width, int height, bool left, bool right) {
    for (int y = row; y < row + height; y++) {
        if (left) lines.add(column - 1, y, LINE_UP | LINE_DOWN);
        if (right) lines.add(column + width, y, LINE_UP | LINE_DOWN);
    }
}

void drawLines(Picture& picture, const Lines& lines) {
    for (size_t i = 0; i < lines.cells.size(); i++)
        if (lines.cells[i]) picture.cells[i] = lineGlyphs[lines.cells[i]];
}

void put(Picture& picture, int column, int row, uint32_t cell) {
    if (column >= 0 && column < picture.columns && row >= 0 && row < picture.rows)
        picture.at(column, row) = cell;
}

// One row of a screen, in the screens' colours, its first cell at (column, row).
void drawScreenRow(Picture& picture, int column, int row, const Screen& screen, int screenRow) {
    for (int x = 0; x < screen.columns; x++)
        put(picture, column + x, row, cp437CodePoints[screen.cells[screenRow][x]] | CELL_SCREEN);
}

// Text centred in the span of `width` cells from column, in the terminal's colours.
void drawCentred(Picture& picture, int column, int width, int row, const std::u32string& text) {
    int length = (int)text.size() < width ? (int)text.size() : width;
    int start = column + (width - length) / 2;
    for (int i = 0; i < length; i++)
        put(picture, start + i, row, (uint32_t)text[(size_t)i]);
}

std::u32string widen(const char* text) {
    return utf8Widen(text);
}

std::u32string rowText(const Screen& screen, int row) {
    std::u32string text;
    for (int x = 0; x < screen.columns; x++)
        text += (char32_t)cp437CodePoints[screen.cells[row][x]];
    size_t first = text.find_first_not_of(U' '), last = text.find_last_not_of(U' ');
    return first == std::u32string::npos ? U"" : text.substr(first, last - first + 1);
}

// The line that says how small the terminal is, in the longest form that fits.
void drawTooSmall(Picture& picture) {
    const char* forms[] = {"pocketbf needs a terminal of %dx%d; this one is %dx%d (Ctrl+C quits)",
                           "pocketbf needs %dx%d, has %dx%d; Ctrl+C quits",
                           "needs %dx%d, has %dx%d; Ctrl+C quits", "Ctrl+C quits"};
    char message[96];
    for (const char* form : forms) {
        snprintf(message, sizeof message, form, SMALLEST_COLUMNS, SMALLEST_ROWS, picture.columns,
                 picture.rows);
        if ((int)strlen(message) <= picture.columns) break;
    }
    drawCentred(picture, 0, picture.columns, picture.rows / 2, widen(message));
}

// Both screens (or the one shown) whole, with their frames or with their side lines only.
void drawWhole(Picture& picture, const Placement& placement, const ScreenView& view) {
    Lines lines{picture.columns, picture.rows, std::vector<uint8_t>(picture.cells.size(), 0)};
    bool side = placement.arrangement->layout == Layout::Side;
    for (int s = 0; s < 2; s++) {
        const ScreenPlace& place = placement.screens[s];
        if (!place.shown) continue;
        int width = view.screens[s]->columns;
        if (placement.arrangement->fit == Fit::Framed)
            addFrame(lines, place.column, place.row, width, SCREEN_ROWS);
        else // side by side always keeps the line between the screens
            addSides(lines, place.column, place.row, width, SCREEN_ROWS,
                     placement.sideLines || (side && s == GFX_BOTTOM),
                     placement.sideLines || (side && s == GFX_TOP));
    }
    drawLines(picture, lines);
    for (int s = 0; s < 2; s++)
        if (placement.screens[s].shown)
            for (int row = 0; row < SCREEN_ROWS; row++)
                drawScreenRow(picture, placement.screens[s].column, placement.screens[s].row + row,
                              *view.screens[s], row);
}

// One screen folded into the rows there are; under the top screen, the bottom screen's prompt.
void drawFolded(Picture& picture, const Placement& placement, const ScreenView& view,
                bool showBottom) {
    int s = showBottom ? GFX_BOTTOM : GFX_TOP;
    const Screen& screen = *view.screens[s];
    int prompt = showBottom ? -1 : promptRow(*view.screens[GFX_BOTTOM]);
    bool blank[SCREEN_ROWS];
    blankRows(screen, blank);
    Fold fold = foldScreen(blank, foldAnchor(blank, view.cursorRows[s]),
                           placement.foldRows - (prompt >= 0 ? 1 : 0));
    // The column of rows is as wide as the top screen (placed even when hidden), the bottom
    // screen centred in it.
    const ScreenPlace& place = placement.screens[s];
    int left = placement.screens[GFX_TOP].column;
    int height = fold.length + (prompt >= 0 ? 1 : 0);
    Lines lines{picture.columns, picture.rows, std::vector<uint8_t>(picture.cells.size(), 0)};
    addSides(lines, left, place.row, SCREEN_TOP_COLUMNS, height, placement.sideLines,
             placement.sideLines);
    drawLines(picture, lines);
    for (int i = 0; i < fold.length; i++) {
        const FoldRow& item = fold.rows[i];
        if (item.kind == FoldKind::Row)
            drawScreenRow(picture, place.column, place.row + i, screen, item.row);
        else
            drawCentred(picture, place.column, screen.columns, place.row + i, foldMarker(item));
    }
    if (prompt >= 0)
        drawScreenRow(picture, placement.screens[GFX_BOTTOM].column, place.row + fold.length,
                      *view.screens[GFX_BOTTOM], prompt);
}

void drawStatus(Picture& picture, const Placement& placement, const ScreenView& view,
                bool showBottom, const std::u32string& words) {
    if (placement.statusRow < 0) return;
    // A one-screen layout that leaves the prompt unseen gives it here.
    std::u32string prompt;
    int row = promptRow(*view.screens[GFX_BOTTOM]);
    if (placement.oneScreen() && !showBottom && placement.arrangement->fit != Fit::Folded &&
        row >= 0)
        prompt = rowText(*view.screens[GFX_BOTTOM], row);
    drawCentred(picture, 0, picture.columns, placement.statusRow,
                statusText(picture.columns, placement.oneScreen(), showBottom, prompt, words));
}

// Text from (column, row) on, at most `width` cells, in the terminal's colours.
void drawText(Picture& picture, int column, int row, int width, const std::u32string& text) {
    for (int i = 0; i < width && i < (int)text.size(); i++)
        put(picture, column + i, row, (uint32_t)text[(size_t)i]);
}

void clearArea(Picture& picture, const PanelArea& area) {
    for (int row = area.row; row < area.row + area.height; row++)
        for (int column = area.column; column < area.column + area.width; column++)
            put(picture, column, row, ' ');
}

// The legend in a framed box in the middle of the picture, over whatever is there.
void drawLegend(Picture& picture, const Placement& placement,
                const std::vector<std::u32string>& rows) {
    int width = 0;
    for (const std::u32string& row : rows)
        width = (int)row.size() > width ? (int)row.size() : width;
    int room = placement.statusRow >= 0 ? placement.statusRow : picture.rows;
    int boxWidth = width + 4 < picture.columns ? width + 4 : picture.columns;
    int boxHeight = (int)rows.size() + 2 < room ? (int)rows.size() + 2 : room;
    PanelArea box{(picture.columns - boxWidth) / 2, (room - boxHeight) / 2, boxWidth, boxHeight};
    clearArea(picture, box);
    Lines lines{picture.columns, picture.rows, std::vector<uint8_t>(picture.cells.size(), 0)};
    addFrame(lines, box.column + 1, box.row + 1, box.width - 2, box.height - 2);
    drawLines(picture, lines);
    for (int i = 0; i < box.height - 2; i++)
        drawText(picture, box.column + 2, box.row + 1 + i, box.width - 4, rows[(size_t)i]);
}

void drawInspector(Picture& picture, const Placement& placement, const SystemView& view) {
    PanelArea area = inspectorArea(placement, picture.columns, picture.rows);
    if (area.width < INSPECTOR_MIN_WIDTH) return;
    clearArea(picture, area);
    std::vector<std::string> rows = inspectorRows(view, area.width, area.height);
    for (size_t i = 0; i < rows.size(); i++)
        drawText(picture, area.column, area.row + (int)i, area.width, utf8Widen(rows[i]));
}

} // namespace

// The first column right of the screens and their frames.
int rightOfTheScreens(const Placement& placement) {
    int right = 0;
    for (int s = 0; s < 2; s++) {
        const ScreenPlace& place = placement.screens[s];
        int width = s == GFX_TOP ? SCREEN_TOP_COLUMNS : SCREEN_BOTTOM_COLUMNS;
        if (place.shown && place.column + width + 1 > right) right = place.column + width + 1;
    }
    return right;
}

bool inspectorFitsBeside(const Placement& placement, int columns) {
    return columns - rightOfTheScreens(placement) - 1 >= INSPECTOR_MIN_WIDTH;
}

PanelArea inspectorArea(const Placement& placement, int columns, int rows) {
    int height = placement.statusRow >= 0 ? placement.statusRow : rows;
    int right = rightOfTheScreens(placement);
    if (inspectorFitsBeside(placement, columns))
        return PanelArea{right + 1, 0, columns - right - 1, height};
    // No room beside the screens: in the bottom screen's place (a one-screen layout shows it
    // when the inspector opens), else in the top screen's.
    int shown = placement.screens[GFX_BOTTOM].shown ? GFX_BOTTOM : GFX_TOP;
    const ScreenPlace& place = placement.screens[shown];
    int top = placement.arrangement && placement.arrangement->fit == Fit::Folded ? 0 : place.row;
    int bottom = placement.arrangement && placement.arrangement->fit == Fit::Folded
                     ? height
                     : place.row + SCREEN_ROWS;
    int width = shown == GFX_TOP ? SCREEN_TOP_COLUMNS : SCREEN_BOTTOM_COLUMNS;
    return PanelArea{place.column, top, width, (bottom < height ? bottom : height) - top};
}

void pictureResize(Picture& picture, int columns, int rows, uint32_t fill) {
    picture.columns = columns;
    picture.rows = rows;
    picture.cells.assign((size_t)columns * rows, fill);
}

int promptRow(const Screen& bottom) {
    bool blank[SCREEN_ROWS];
    blankRows(bottom, blank);
    int found = -1;
    for (int row = 0; row < SCREEN_ROWS; row++) {
        if (blank[row]) continue;
        if (found >= 0) return -1;
        found = row;
    }
    return found;
}

std::u32string utf8Widen(const std::string& text) {
    std::u32string wide;
    for (size_t i = 0; i < text.size();) {
        uint32_t codePoint;
        int length = utf8Decode(text.data() + i, text.size() - i, codePoint);
        wide += length ? (char32_t)codePoint : U'?';
        i += length ? (size_t)length : 1;
    }
    return wide;
}

std::u32string statusText(int columns, bool oneScreen, bool showBottom,
                          const std::u32string& prompt, const std::u32string& words) {
    std::u32string text = prompt;
    auto add = [&](const std::u32string& item) {
        size_t length = text.size() + (text.empty() ? 0 : 2) + item.size();
        if (length + 2 > (size_t)columns) return false; // a cell of margin at either end
        if (!text.empty()) text += U"  ";
        text += item;
        return true;
    };
    if (oneScreen) {
        std::string swap = keyList(keyRowOf(HostCommand::Swap)->terminal)[0];
        add(widen((swap + (showBottom ? ": the top screen" : ": the bottom screen")).c_str()));
    }
    if (!words.empty() && !add(words)) {
        // What the run did comes before the keys: cut to the room there is.
        size_t used = text.size() + (text.empty() ? 0 : 2) + 2;
        if (used + 1 < (size_t)columns)
            add(words.substr(0, (size_t)columns - used - 1) + U"\u2026");
        return text;
    }
    static const std::vector<std::string> hints = terminalHints();
    for (const std::string& hint : hints)
        if (!add(widen(hint.c_str()))) break;
    return text;
}

void drawPicture(Picture& picture, const Placement& placement, const ScreenView& view,
                 bool showBottom, const std::u32string& status, const Panels& panels) {
    std::fill(picture.cells.begin(), picture.cells.end(), (uint32_t)' ');
    if (!placement.arrangement) return drawTooSmall(picture);
    if (placement.arrangement->fit == Fit::Folded)
        drawFolded(picture, placement, view, showBottom);
    else
        drawWhole(picture, placement, view);
    drawStatus(picture, placement, view, showBottom, status);
    if (panels.inspect) drawInspector(picture, placement, *panels.inspect);
    if (!panels.legend.empty()) drawLegend(picture, placement, panels.legend);
}

std::vector<std::string> terminalLegendRows(void) {
    KeysOf keys = defaultKeysOf(KeyHost::Terminal);
    std::vector<std::string> rows = {"The terminal's keys (any key closes this)"};
    for (const std::string& row :
         legendTextRows(legendLines(KeyHost::Terminal, keys), LEGEND_KEYS_WIDTH))
        rows.push_back(row);
    for (const std::string& row : helpButtonRows("The help's buttons here: ", keys))
        rows.push_back(row);
    return rows;
}
