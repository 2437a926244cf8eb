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

// Text centred in the span of `width` cells from column, in the terminal's colours or with the
// bits of `look` (CELL_SCREEN, CELL_HIGHLIGHT).
void drawCentred(Picture& picture, int column, int width, int row, const std::u32string& text,
                 uint32_t look = 0) {
    int length = (int)text.size() < width ? (int)text.size() : width;
    int start = column + (width - length) / 2;
    for (int i = 0; i < length; i++)
        put(picture, start + i, row, (uint32_t)text[(size_t)i] | look);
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

// Whether a one-screen placement shows the inspector in the screens' place.
bool inspectorPlace(const Placement& placement) {
    return placement.shown == Place::Inspector;
}

// Both screens (or the one shown) whole, with their frames or with their side lines only; the
// inspector's own place gets the top screen's frame.
void drawWhole(Picture& picture, const Placement& placement, const ScreenView& view) {
    Lines lines{picture.columns, picture.rows, std::vector<uint8_t>(picture.cells.size(), 0)};
    bool side = placement.arrangement->layout == Layout::Side;
    for (int s = 0; s < 2; s++) {
        const ScreenPlace& place = placement.screens[s];
        if (!place.shown && !(s == GFX_TOP && inspectorPlace(placement))) continue;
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

// The name of the key that gives a command, the first of the terminal's.
std::string keyOf(HostCommand command) {
    return keyList(keyRowOf(command)->terminal)[0];
}

// The bottom screen's prompt, where the top screen shows alone in a folded placement.
int foldedPrompt(const Placement& placement, const ScreenView& view) {
    return placement.shown == Place::Top ? promptRow(*view.screens[GFX_BOTTOM]) : -1;
}

// A marker row across the screen's width, in the screens' colours.
void drawMarker(Picture& picture, const ScreenPlace& place, const Screen& screen, int row,
                const FoldRow& item) {
    static const std::string up = keyOf(HostCommand::PageUp), down = keyOf(HostCommand::PageDown);
    for (int x = 0; x < screen.columns; x++)
        put(picture, place.column + x, row, ' ' | CELL_SCREEN);
    std::string key = item.kind == FoldKind::Above ? up : item.kind == FoldKind::Below ? down : "";
    drawCentred(picture, place.column, screen.columns, row, foldMarker(item, key), CELL_SCREEN);
}

// One screen folded into the rows there are and centred in them; under the top screen, the bottom
// screen's prompt.
void drawFolded(Picture& picture, const Placement& placement, const ScreenView& view) {
    int s = placement.shown == Place::Bottom ? GFX_BOTTOM : GFX_TOP;
    const Screen& screen = *view.screens[s];
    int prompt = foldedPrompt(placement, view);
    Fold fold = foldedScreen(placement, view);
    // The column of rows is as wide as the top screen (placed even when hidden), the bottom
    // screen centred in it.
    const ScreenPlace& place = placement.screens[s];
    int left = placement.screens[GFX_TOP].column;
    int height = fold.length + (prompt >= 0 ? 1 : 0);
    int top = place.row + (placement.foldRows - height) / 2;
    Lines lines{picture.columns, picture.rows, std::vector<uint8_t>(picture.cells.size(), 0)};
    addSides(lines, left, top, SCREEN_TOP_COLUMNS, height, placement.sideLines,
             placement.sideLines);
    drawLines(picture, lines);
    for (int i = 0; i < fold.length; i++) {
        const FoldRow& item = fold.rows[i];
        if (item.kind == FoldKind::Row)
            drawScreenRow(picture, place.column, top + i, screen, item.row);
        else
            drawMarker(picture, place, screen, top + i, item);
    }
    if (prompt >= 0)
        drawScreenRow(picture, placement.screens[GFX_BOTTOM].column, top + fold.length,
                      *view.screens[GFX_BOTTOM], prompt);
}

// Whether the inspector shows in a place of its own in this placement.
bool inspectorHasOwnPlace(const Placement& placement, bool inspectorOn, int columns) {
    return inspectorOn && placement.oneScreen() && !inspectorFitsBeside(placement, columns);
}

void drawStatus(Picture& picture, const Placement& placement, const ScreenView& view,
                const Status& status, bool inspectorOn) {
    if (placement.statusRow < 0) return;
    // A one-screen layout that leaves the prompt unseen gives it here.
    std::u32string prompt, hint;
    int row = promptRow(*view.screens[GFX_BOTTOM]);
    bool promptUnseen = placement.shown == Place::Inspector ||
                        (placement.shown == Place::Top && !placement.folded());
    if (placement.oneScreen() && promptUnseen && row >= 0)
        prompt = rowText(*view.screens[GFX_BOTTOM], row);
    if (placement.oneScreen()) hint = tabHint(nextPlace(placement, inspectorOn, picture.columns));
    std::vector<std::u32string> lines =
        statusLines(picture.columns, placement.statusRows, prompt, hint, status.words);
    int first = placement.statusRow + placement.statusRows - (int)lines.size();
    uint32_t look = status.highlighted ? CELL_HIGHLIGHT : 0;
    for (int r = placement.statusRow; status.highlighted && r < picture.rows; r++)
        for (int column = 0; column < picture.columns; column++)
            put(picture, column, r, ' ' | look);
    for (size_t i = 0; i < lines.size(); i++)
        drawCentred(picture, 0, picture.columns, first + (int)i, lines[i], look);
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

// A legend row too wide for the box, wrapped at its spaces: the rest goes on under its words.
void wrapLegendRow(const std::u32string& row, size_t width, std::vector<std::u32string>& rows) {
    size_t indent = LEGEND_KEYS_WIDTH + 1 < width / 2 ? LEGEND_KEYS_WIDTH + 1 : 2;
    std::u32string rest = row;
    bool first = true;
    while (rest.size() > width) {
        size_t cut = rest.rfind(U' ', width);
        if (cut == std::u32string::npos || cut <= (first ? 0 : indent)) cut = width;
        rows.push_back(rest.substr(0, cut));
        size_t next = rest.find_first_not_of(U' ', cut);
        rest =
            std::u32string(indent, U' ') + (next == std::u32string::npos ? U"" : rest.substr(next));
        first = false;
    }
    rows.push_back(rest);
}

// The legend's box in the picture, and its rows wrapped to the box's width.
struct LegendBox {
    PanelArea box;
    std::vector<std::u32string> rows;
    int shown; // the rows there is room for
};

LegendBox legendBox(const Placement& placement, int columns, int rows,
                    const std::vector<std::u32string>& legend) {
    int width = 0;
    for (const std::u32string& row : legend)
        width = (int)row.size() > width ? (int)row.size() : width;
    int room = placement.statusRow >= 0 ? placement.statusRow : rows;
    int boxWidth = width + 4 < columns ? width + 4 : columns;
    LegendBox box;
    for (const std::u32string& row : legend)
        wrapLegendRow(row, (size_t)(boxWidth - 4), box.rows);
    int boxHeight = (int)box.rows.size() + 2 < room ? (int)box.rows.size() + 2 : room;
    box.box = PanelArea{(columns - boxWidth) / 2, (room - boxHeight) / 2, boxWidth, boxHeight};
    box.shown = boxHeight - 2;
    return box;
}

// Words on a frame's line, over it from its third cell.
void drawOnLine(Picture& picture, const PanelArea& box, int row, const std::u32string& words) {
    drawText(picture, box.column + 2, row, box.width - 4, words);
}

// The legend in a framed box in the middle of the picture, over whatever is there; where it is
// taller than the rows there are, its frame says which keys scroll it.
void drawLegend(Picture& picture, const Placement& placement, const Panels& panels) {
    LegendBox legend = legendBox(placement, picture.columns, picture.rows, panels.legend);
    const PanelArea& box = legend.box;
    clearArea(picture, box);
    Lines lines{picture.columns, picture.rows, std::vector<uint8_t>(picture.cells.size(), 0)};
    addFrame(lines, box.column + 1, box.row + 1, box.width - 2, box.height - 2);
    drawLines(picture, lines);
    int last = (int)legend.rows.size() - legend.shown;
    int first = panels.legendFirst < last ? panels.legendFirst : last;
    for (int i = 0; i < legend.shown; i++)
        drawText(picture, box.column + 2, box.row + 1 + i, box.width - 4,
                 legend.rows[(size_t)first + (size_t)i]);
    if (first > 0)
        drawOnLine(picture, box, box.row,
                   widen((" \u2191 Up " + keyOf(HostCommand::PageUp) + " ").c_str()));
    if (first < last)
        drawOnLine(picture, box, box.row + box.height - 1,
                   widen((" \u2193 Down " + keyOf(HostCommand::PageDown) + " ").c_str()));
}

void drawInspector(Picture& picture, const Placement& placement, const SystemView& view,
                   const InspectorMarks& marks) {
    PanelArea area = inspectorArea(placement, picture.columns, picture.rows);
    if (area.width < INSPECTOR_MIN_WIDTH) return;
    clearArea(picture, area);
    std::vector<std::string> rows = inspectorRows(view, area.width, area.height, marks);
    for (size_t i = 0; i < rows.size(); i++)
        drawText(picture, area.column, area.row + (int)i, area.width, utf8Widen(rows[i]));
}

// A span of terminal rows.
struct RowSpan {
    int top, bottom;
};

// The rows of a screen's place: its own, or (folded) all above the status line.
RowSpan placeRows(const Placement& placement, const ScreenPlace& place, int height) {
    if (placement.folded()) return {0, height};
    int bottom = place.row + SCREEN_ROWS;
    return {place.row, bottom < height ? bottom : height};
}

} // namespace

// The first column right of the screens and their frames; a one-screen layout counts the top
// screen's width, whichever it shows.
int rightOfTheScreens(const Placement& placement) {
    int right = 0;
    for (int s = 0; s < 2; s++) {
        const ScreenPlace& place = placement.screens[s];
        bool counted = place.shown || (placement.oneScreen() && s == GFX_TOP);
        int width = s == GFX_TOP ? SCREEN_TOP_COLUMNS : SCREEN_BOTTOM_COLUMNS;
        if (counted && place.column + width + 1 > right) right = place.column + width + 1;
    }
    return right;
}

bool inspectorFitsBeside(const Placement& placement, int columns) {
    return columns - rightOfTheScreens(placement) - 1 >= INSPECTOR_MIN_WIDTH;
}

int inspectorBesideColumns(Arrangement arrangement, int rows) {
    int columns = SMALLEST_COLUMNS;
    while (!inspectorFitsBeside(placeScreens(arrangement, columns, rows, Place::Top), columns))
        columns++;
    return columns;
}

PanelArea inspectorArea(const Placement& placement, int columns, int rows) {
    int height = placement.statusRow >= 0 ? placement.statusRow : rows;
    int right = rightOfTheScreens(placement);
    if (inspectorFitsBeside(placement, columns))
        return PanelArea{right + 1, 0, columns - right - 1, height};
    // No room beside the screens: where one screen shows at a time, in the place of its own that
    // Tab leads to (the top screen's); else in the bottom screen's place.
    if (placement.oneScreen() && !inspectorPlace(placement)) return PanelArea{0, 0, 0, 0};
    int shown = placement.oneScreen() ? GFX_TOP : GFX_BOTTOM;
    const ScreenPlace& place = placement.screens[shown];
    RowSpan span = placeRows(placement, place, height);
    int width = shown == GFX_TOP ? SCREEN_TOP_COLUMNS : SCREEN_BOTTOM_COLUMNS;
    return PanelArea{place.column, span.top, width, span.bottom - span.top};
}

Place nextPlace(const Placement& placement, bool inspectorOn, int columns) {
    switch (placement.shown) {
    case Place::Top: return Place::Bottom;
    case Place::Bottom:
        return inspectorHasOwnPlace(placement, inspectorOn, columns) ? Place::Inspector
                                                                     : Place::Top;
    case Place::Inspector: return Place::Top;
    }
    return Place::Top;
}

Fold foldedScreen(const Placement& placement, const ScreenView& view) {
    int s = placement.shown == Place::Bottom ? GFX_BOTTOM : GFX_TOP;
    bool blank[SCREEN_ROWS];
    blankRows(*view.screens[s], blank);
    int height = placement.foldRows - (foldedPrompt(placement, view) >= 0 ? 1 : 0);
    if (view.foldFirst >= 0) return foldScreenFrom(blank, view.foldFirst, height);
    return foldScreen(blank, foldAnchor(blank, view.cursorRows[s], s == GFX_TOP), height);
}

int legendLastFirst(const Placement& placement, int columns, int rows,
                    const std::vector<std::u32string>& legend) {
    LegendBox box = legendBox(placement, columns, rows, legend);
    return (int)box.rows.size() - box.shown;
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

namespace {

// A status row being filled: items two spaces apart, a cell of margin at either end.
struct StatusRow {
    size_t columns;
    std::u32string text;

    bool fits(const std::u32string& item) const {
        return text.size() + (text.empty() ? 0 : 2) + item.size() + 2 <= columns;
    }
    bool add(const std::u32string& item) {
        if (item.empty()) return true;
        if (!fits(item)) return false;
        if (!text.empty()) text += U"  ";
        text += item;
        return true;
    }
    // What does not fit, cut to the room there is.
    void addCut(const std::u32string& item) {
        if (add(item)) return;
        size_t used = text.size() + (text.empty() ? 0 : 2) + 2;
        if (used + 1 < columns) add(item.substr(0, columns - used - 1) + U"\u2026");
    }
    // The keys in short, as many as fit (the key legend's left out where the host's words say
    // it); false when some did not.
    bool addKeys(bool keysSaid) {
        static const std::vector<std::string> hints = terminalHints();
        for (const std::string& hint : hints) {
            if (keysSaid && hint.ends_with(": keys")) continue;
            if (!add(widen(hint.c_str()))) return false;
        }
        return true;
    }
};

std::vector<std::u32string> texts(const std::vector<StatusRow>& rows) {
    std::vector<std::u32string> lines;
    lines.reserve(rows.size());
    for (const StatusRow& row : rows)
        lines.push_back(row.text);
    return lines;
}

} // namespace

std::u32string tabHint(Place next) {
    static const std::string swap = keyOf(HostCommand::Swap);
    const char* words = next == Place::Top      ? ": the top screen"
                        : next == Place::Bottom ? ": the bottom screen"
                                                : ": the inspector";
    return widen((swap + words).c_str());
}

// The Tab hint in short: "Tab: the bottom screen" as "Tab: bottom".
std::u32string shortHint(std::u32string hint) {
    for (const std::u32string& word : {std::u32string(U"the "), std::u32string(U" screen")})
        if (size_t at = hint.find(word); at != std::u32string::npos) hint.erase(at, word.size());
    return hint;
}

// Whether words say all that `whole` says: no part left out and none cut (shorter words may
// stand in for longer ones).
bool saysAll(const std::vector<std::u32string>& words, const std::vector<std::u32string>& whole) {
    auto parts = [](const std::vector<std::u32string>& rows) {
        size_t count = 0;
        for (const std::u32string& row : rows)
            for (size_t at = row.find(U" \u00b7 "); at != std::u32string::npos;
                 at = row.find(U" \u00b7 ", at + 1))
                count++;
        return count + rows.size();
    };
    for (const std::u32string& row : words)
        if (row.find(U'\u2026') != std::u32string::npos) return false;
    return words.size() <= whole.size() && parts(words) == parts(whole);
}

// The host's words in the room the status line leaves them beside what leads it. Where that room
// would shorten them, the Tab hint is said in short, where the words then still say all; else the
// words take a row of their own under it where there is one; else the hint gives way where that
// keeps them whole; else they are shortened beside the short hint.
std::vector<std::u32string> wordsBeside(int columns, int rows, const std::u32string& prompt,
                                        std::u32string& hint, const StatusWords& words) {
    if (!words) return {};
    auto leading = [&] {
        int used = (int)(prompt.size() + hint.size());
        int items = !prompt.empty() + !hint.empty();
        return items ? used + 2 * items : 0; // each followed by two spaces
    };
    int room = columns - 2; // a cell of margin at either end
    std::vector<std::u32string> whole = words(room, rows);
    if (leading() == 0) return whole;
    std::vector<std::u32string> beside = words(std::max(room - leading(), 1), rows);
    if (beside == whole) return beside;
    std::u32string full = hint;
    hint = shortHint(hint);
    beside = words(std::max(room - leading(), 1), rows);
    if (saysAll(beside, whole)) return beside;
    if (rows > 1) {
        hint = full;
        return words(room, rows - 1);
    }
    std::u32string brief = hint;
    hint.clear(); // Tab still works; what the words say matters more
    std::vector<std::u32string> alone = words(std::max(room - leading(), 1), rows);
    if (alone == whole) return alone;
    hint = brief;
    return beside;
}

std::vector<std::u32string> statusLines(int columns, int rows, const std::u32string& prompt,
                                        const std::u32string& tabHint, const StatusWords& words) {
    std::u32string hint = tabHint;
    std::vector<std::u32string> said = wordsBeside(columns, rows, prompt, hint, words);
    std::vector<std::u32string> items = {prompt, hint};
    items.insert(items.end(), said.begin(), said.end());
    std::vector<StatusRow> lines = {StatusRow{(size_t)columns, U""}};
    // Each item on the row it fits, the next row where there is one; what fits on none is cut,
    // and no keys follow it.
    for (const std::u32string& item : items) {
        if (lines.back().add(item)) continue;
        if ((int)lines.size() < rows && !lines.back().text.empty()) {
            lines.push_back(StatusRow{(size_t)columns, U""});
            if (lines.back().add(item)) continue;
        }
        lines.back().addCut(item);
        return texts(lines);
    }
    lines.back().addKeys(!said.empty());
    return texts(lines);
}

void drawPicture(Picture& picture, const Placement& placement, const ScreenView& view,
                 const Status& status, const Panels& panels) {
    std::fill(picture.cells.begin(), picture.cells.end(), (uint32_t)' ');
    if (!placement.arrangement) return drawTooSmall(picture);
    if (placement.folded() && !inspectorPlace(placement))
        drawFolded(picture, placement, view);
    else if (!placement.folded())
        drawWhole(picture, placement, view);
    drawStatus(picture, placement, view, status, panels.inspect != nullptr);
    if (panels.inspect) drawInspector(picture, placement, *panels.inspect, panels.marks);
    if (!panels.legend.empty()) drawLegend(picture, placement, panels);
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
