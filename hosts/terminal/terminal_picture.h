// The picture the terminal should show: one cell value per terminal cell, with the screens' rows
// in their frames (or folded), the status line, or the message that the terminal is too small.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "hosts/terminal/terminal_layout.h"
#include "platform/console.h"
#include "system/system.h"

// A cell value is a code point, with this bit set where the cell belongs to a screen (drawn in the
// screens' own colours; the rest keeps the terminal's).
const uint32_t CELL_SCREEN = 1u << 24;
const uint32_t CELL_CODE_POINT = 0x1fffff;

struct Picture {
    int columns = 0;
    int rows = 0;
    std::vector<uint32_t> cells; // row by row

    uint32_t& at(int column, int row) { return cells[(size_t)row * columns + column]; }
    uint32_t at(int column, int row) const { return cells[(size_t)row * columns + column]; }
};

// What the terminal host knows of the screens: their cells and where the current console writes.
struct ScreenView {
    const Screen* screens[2];     // by gfxScreen_t
    int cursorRows[2] = {-1, -1}; // the current console's cursor row on its screen; -1 elsewhere
};

void pictureResize(Picture& picture, int columns, int rows, uint32_t fill);

// What may lie over the screens: the inspector of the Program state (beside the screens where
// the terminal has the columns, else in the bottom screen's place) and the key legend (a box in
// the middle).
struct Panels {
    const SystemView* inspect = nullptr; // none: no inspector
    std::vector<std::u32string> legend;  // empty: no legend
};

// Draws the whole picture for placement; showBottom: the screen a one-screen layout shows; status:
// what the status line says of the run, the code and a paste.
void drawPicture(Picture& picture, const Placement& placement, const ScreenView& view,
                 bool showBottom, const std::u32string& status = U"",
                 const Panels& panels = Panels{});

// Where the inspector goes, in terminal cells.
struct PanelArea {
    int column, row, width, height;
};
PanelArea inspectorArea(const Placement& placement, int columns, int rows);
// Whether the terminal has the columns for the inspector beside the screens.
bool inspectorFitsBeside(const Placement& placement, int columns);

// The bottom screen's only row with text (the fullscreen run's prompt), or -1 when it holds none
// or more than one.
int promptRow(const Screen& bottom);

// The status line's text for a terminal `columns` wide: what is hidden from view first (the
// prompt, the Tab hint), then the words of the run (cut where they do not fit), then the keys, as
// many as fit.
std::u32string statusText(int columns, bool oneScreen, bool showBottom,
                          const std::u32string& prompt, const std::u32string& words = U"");

// Text in UTF-8 as code points; a byte of no well-formed character is '?'.
std::u32string utf8Widen(const std::string& text);

// The key legend (F1): every key of the terminal, and the help text's button names on this
// keyboard, from the key table.
std::vector<std::string> terminalLegendRows(void);
