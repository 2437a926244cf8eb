// The window's canvas: the screens' canvas (render.h, drawn as it is) with the status line, one
// row of text in the console font under it across the whole width, and the inspector's panel
// beside the screens while it shows. The key legend is drawn over the screens while it shows.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "hosts/render/render.h"

enum {
    WINDOW_PANEL_COLUMNS = 38, // the inspector's width in cells: a blank, two columns of the tape
    WINDOW_STATUS_ROWS = 1,
};

struct WindowCanvas {
    RenderCanvas screens; // at the canvas's top left
    int width, height;    // pixels
    int panelColumns;     // the inspector's panel, right of the screens; 0: none
};

// What the window shows besides the screens' cells.
struct WindowText {
    std::string status;                 // UTF-8
    std::vector<std::string> legend;    // rows over the screens; none: no legend
    std::vector<std::string> inspector; // the panel's rows, after its blank column (only where
                                        // there is a panel)
};

WindowCanvas windowCanvas(Layout layout, gfxScreen_t singleShown, bool inspector);

// The panel's rows and the status line's columns, in cells.
int windowPanelRows(const WindowCanvas& canvas);
int windowStatusColumns(const WindowCanvas& canvas);

// The glyph that shows a code point: its code page 437 byte, '-' for the dashes, '»' for the
// ellipsis of a cut line and '?' for the rest.
unsigned char renderGlyphOf(uint32_t codePoint);

// Draws `columns` cells of UTF-8 text (blanks after it, anything past them left out), light on
// black, from the top left of pixels.
void renderTextRow(const std::string& text, int columns, uint32_t* pixels, int pitch);

// Draws the whole window canvas: screens as renderScreens draws them, then the rest.
void renderWindow(const WindowCanvas& canvas, const Screen& top, const Screen& bottom,
                  const WindowText& text, uint32_t* pixels);
