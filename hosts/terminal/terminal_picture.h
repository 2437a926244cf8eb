// The picture the terminal should show: one code point per terminal cell, with the screens'
// visible rows in their frames, the swap hint, or the message that the terminal is too small.
#pragma once

#include <stdint.h>

#include <vector>

#include "hosts/terminal/terminal_layout.h"
#include "platform/console.h"

struct Picture {
    int columns = 0;
    int rows = 0;
    std::vector<uint32_t> cells; // row by row

    uint32_t& at(int column, int row) { return cells[(size_t)row * columns + column]; }
    uint32_t at(int column, int row) const { return cells[(size_t)row * columns + column]; }
};

void pictureResize(Picture& picture, int columns, int rows, uint32_t fill);

// Draws the whole picture for placement, from the two screens (top, bottom).
void drawPicture(Picture& picture, const Placement& placement, const Screen* const screens[2]);
// Draws only the screens' cells: what can change from one frame to the next.
void drawScreens(Picture& picture, const Placement& placement, const Screen* const screens[2]);
