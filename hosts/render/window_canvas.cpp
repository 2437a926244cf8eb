/*
 * Puts the window's picture together from the screens and up to three kinds of text. windowCanvas
 * fixes the sizes, and renderWindow must get pixels for exactly that canvas. It paints in layers:
 * margin, screens, legend over the screens, panel beside them, status line below. Text takes one
 * path down: a row of UTF-8 is decoded in renderTextRow, turned into a glyph byte by renderGlyphOf
 * and drawn by renderCell.
 */
#include "hosts/render/window_canvas.h"

#include <string.h>

#include "hosts/base/cp437.h"
#include "hosts/render/glyphs.h"

namespace {

// Rows of text one under the other from the top left of pixels, each `columns` cells wide.
void drawRows(const std::vector<std::string>& rows, int columns, int maxRows, uint32_t* pixels,
              int pitch) {
    // Rows past maxRows are dropped, which keeps a long legend or panel from running into the
    // status line.
    for (int row = 0; row < (int)rows.size() && row < maxRows; row++)
        renderTextRow(rows[(size_t)row], columns, pixels + (ptrdiff_t)row * GLYPH_SIZE * pitch,
                      pitch);
}

// Width in code points, not bytes: UTF-8 continuation bytes (10xxxxxx) add nothing, so "é", two
// bytes, counts as 1.
int longest(const std::vector<std::string>& rows) {
    int widest = 0;
    for (const std::string& row : rows) {
        int length = 0;
        for (size_t i = 0; i < row.size(); i++)
            length += ((unsigned char)row[i] & 0xC0) != 0x80;
        widest = length > widest ? length : widest;
    }
    return widest;
}

} // namespace

WindowCanvas windowCanvas(Layout layout, gfxScreen_t singleShown, bool inspector) {
    WindowCanvas canvas;
    canvas.screens = renderCanvas(layout, singleShown);
    // Zero columns is also the sign for "no panel" that windowPanelRows and renderWindow test.
    canvas.panelColumns = inspector ? WINDOW_PANEL_COLUMNS : 0;
    canvas.width = canvas.screens.width + canvas.panelColumns * GLYPH_SIZE;
    canvas.height = canvas.screens.height + (int)WINDOW_STATUS_ROWS * GLYPH_SIZE;
    return canvas;
}

int windowPanelRows(const WindowCanvas& canvas) {
    return canvas.panelColumns ? canvas.screens.height / GLYPH_SIZE : 0;
}

int windowStatusColumns(const WindowCanvas& canvas) {
    return canvas.width / GLYPH_SIZE;
}

unsigned char renderGlyphOf(uint32_t codePoint) {
    if (codePoint == ' ') return ' ';
    if (codePoint == 0x2014 || codePoint == 0x2013) return '-';
    if (codePoint == 0x2026) return 0xAF; // a cut line ends in », the font has no ellipsis
    // The lowest matching byte wins; entry 0 is left out of the search.
    for (int byte = 1; byte < 256; byte++)
        if (cp437CodePoints[byte] == codePoint) return (unsigned char)byte;
    return '?';
}

void renderTextRow(const std::string& text, int columns, uint32_t* pixels, int pitch) {
    size_t i = 0;
    for (int column = 0; column < columns; column++) {
        uint32_t codePoint = ' ';
        if (i < text.size()) {
            int length = utf8Decode(&text[i], text.size() - i, codePoint);
            // A byte that doesn't decode shows as '?' and is stepped over alone, so the loop gets
            // past malformed text.
            if (length == 0) codePoint = '?', length = 1;
            i += (size_t)length;
        }
        renderCell(renderGlyphOf(codePoint), pixels + (ptrdiff_t)column * GLYPH_SIZE, pitch);
    }
}

void renderWindow(const WindowCanvas& canvas, const Screen& top, const Screen& bottom,
                  const WindowText& text, uint32_t* pixels) {
    // renderScreens leaves no gaps between rows, but the window's rows are longer when there is a
    // panel. So the screens are drawn into a buffer of their own and copied row by row.
    std::vector<uint32_t> screens((size_t)canvas.screens.width * canvas.screens.height);
    renderScreens(canvas.screens, top, bottom, screens.data());
    for (int i = 0; i < canvas.width * canvas.height; i++)
        pixels[i] = RENDER_MARGIN;
    for (int y = 0; y < canvas.screens.height; y++)
        memcpy(pixels + (ptrdiff_t)y * canvas.width, &screens[(size_t)y * canvas.screens.width],
               (size_t)canvas.screens.width * sizeof *pixels);
    int screenRows = canvas.screens.height / GLYPH_SIZE;
    // The 2 extra cells are a blank on either side: a longest row of 10 gives 12 columns.
    if (!text.legend.empty()) {
        // Over the screens from their top left, as wide as its longest row and no wider.
        int columns = longest(text.legend) + 2;
        if (columns > canvas.screens.width / GLYPH_SIZE)
            columns = canvas.screens.width / GLYPH_SIZE;
        std::vector<std::string> boxed;
        for (const std::string& row : text.legend)
            boxed.push_back(" " + row);
        drawRows(boxed, columns, screenRows, pixels, canvas.width);
    }
    if (canvas.panelColumns) {
        std::vector<std::string> panel;
        for (const std::string& row : text.inspector)
            panel.push_back(" " + row);   // apart from the screens
        // Resizing also cuts surplus rows; the empty ones added are drawn as blanks over the
        // margin colour.
        panel.resize((size_t)screenRows); // black to the panel's foot
        drawRows(panel, canvas.panelColumns, screenRows, pixels + canvas.screens.width,
                 canvas.width);
    }
    renderTextRow(text.status, windowStatusColumns(canvas),
                  pixels + (ptrdiff_t)canvas.screens.height * canvas.width, canvas.width);
}
