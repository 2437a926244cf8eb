// The picture the terminal should show: one cell value per terminal cell, with the screens' rows
// in their frames (or folded), the status line, or the message that the terminal is too small.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "hosts/base/inspector.h"
#include "hosts/terminal/terminal_fold.h"
#include "hosts/terminal/terminal_layout.h"
#include "platform/console.h"
#include "system/system.h"

// A cell value is a code point, with this bit set where the cell belongs to a screen (drawn in the
// screens' own colours; the rest keeps the terminal's), or this one where it stands out (the
// status line while time is paused: in reverse video).
const uint32_t CELL_SCREEN = 1u << 24;
const uint32_t CELL_HIGHLIGHT = 1u << 25;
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
    int foldFirst = -1;           // a folded screen scrolled: its first item shown; -1: not
};

void pictureResize(Picture& picture, int columns, int rows, uint32_t fill);

// What may lie over or beside the screens: the inspector of the Program state (beside the screens
// where the terminal has the columns, else in the bottom screen's place, or in a place of its own
// where one screen shows at a time) and the key legend (a box in the middle, scrolled to
// legendFirst where it is taller than the terminal).
struct Panels {
    const SystemView* inspect = nullptr; // none: no inspector
    InspectorMarks marks;                // the workbench's marks the inspector shows
    std::vector<std::u32string> legend;  // empty: no legend
    int legendFirst = 0;
};

// The host's words for the status line (the run, the code, a paste, the notices, the key hint) in
// at most `rows` rows of `width` cells.
using StatusWords = std::function<std::vector<std::u32string>(int width, int rows)>;

// The status line: the host's words, and whether it stands out (time is paused).
struct Status {
    StatusWords words;
    bool highlighted = false;
};

// Draws the whole picture for placement.
void drawPicture(Picture& picture, const Placement& placement, const ScreenView& view,
                 const Status& status = Status{}, const Panels& panels = Panels{});

// Where the inspector goes, in terminal cells; a width of 0: nowhere (a one-screen layout that
// shows a screen in its place).
struct PanelArea {
    int column, row, width, height;
};
PanelArea inspectorArea(const Placement& placement, int columns, int rows);
// Whether the terminal has the columns for the inspector beside the screens.
bool inspectorFitsBeside(const Placement& placement, int columns);
// The smallest terminal width that has the inspector beside the screens of an arrangement.
int inspectorBesideColumns(Arrangement arrangement, int rows);

// Tab's next place in a one-screen layout: the top screen, the bottom one, then the inspector
// where it is on and has no room beside them.
Place nextPlace(const Placement& placement, bool inspectorOn, int columns);

// The folded screen as the picture shows it (a folded placement only): scrolled to view.foldFirst,
// else around the cursor.
Fold foldedScreen(const Placement& placement, const ScreenView& view);

// The highest first row the legend's box can be scrolled to (0: it fits).
int legendLastFirst(const Placement& placement, int columns, int rows,
                    const std::vector<std::u32string>& legend);

// The bottom screen's only row with text (the fullscreen run's prompt), or -1 when it holds none
// or more than one.
int promptRow(const Screen& bottom);

// The status line's rows for a terminal `columns` wide with `rows` of them for it: what is hidden
// from view first (the prompt, where Tab leads: "Tab: the inspector"), then the host's words in
// the room beside it (or, with a second row, under it where that room is too short); then the
// other keys, as many as fit on the last row used. A second row is used only where the words
// need it.
std::vector<std::u32string> statusLines(int columns, int rows, const std::u32string& prompt,
                                        const std::u32string& tabHint, const StatusWords& words);
// What Tab leads to, as the status line says it ("Tab: the bottom screen").
std::u32string tabHint(Place next);

// Text in UTF-8 as code points; a byte of no well-formed character is '?'.
std::u32string utf8Widen(const std::string& text);

// The key legend (F1): every key of the terminal, and the help text's button names on this
// keyboard, from the key table.
std::vector<std::string> terminalLegendRows(void);
