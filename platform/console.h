// The console model: two screens of character cells and the consoles that write into them.
// Each screen's cell store reaches below its visible rows, so that windows taller than the
// screen keep their text (a scroll brings it into view); only rows 0 to 29 are ever shown.
#pragma once

#include "handheld.h"

enum {
    SCREEN_ROWS = 30,        // visible rows of either screen
    SCREEN_STORE_ROWS = 64,  // rows kept in a screen's cell store
    SCREEN_MAX_COLUMNS = 50, // the top screen's width; the bottom screen has 40
    CELL_BLANK = 0x20,
};

struct Screen {
    int columns;
    u8 cells[SCREEN_STORE_ROWS][SCREEN_MAX_COLUMNS];
};

// Both screens blank; no console current.
void consoleResetScreens(void);

const Screen& consoleScreen(gfxScreen_t screen);

// The current console, or null before the first consoleInit.
PrintConsole* consoleCurrent(void);

// Writes bytes to the current console by the byte rules (what standard output is routed to).
void consoleWrite(const char* bytes, size_t count);
void consoleWriteByte(PrintConsole* console, u8 byte);
