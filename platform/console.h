// The console model: two screens of character cells and the consoles that write into them.
// Each screen's cell store reaches below its visible rows, so that windows taller than the
// screen keep their text (a scroll brings it into view); only rows 0 to 29 are ever shown.
#pragma once

#include "platform/handheld.h"

// The screens' sizes in cells: every other module takes them from here.
enum {
    SCREEN_TOP_COLUMNS = 50,
    SCREEN_BOTTOM_COLUMNS = 40,
    SCREEN_ROWS = 30, // visible rows of either screen
    SCREEN_MAX_COLUMNS = SCREEN_TOP_COLUMNS,
    SCREEN_STORE_ROWS = 64, // rows kept in a screen's cell store
    CELL_BLANK = 0x20,
};

// The width of a screen in cells.
int consoleScreenColumns(gfxScreen_t screen);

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
