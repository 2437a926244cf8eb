// The console model: two screens of character cells and the consoles that write into them.
// A screen stores exactly the cells it shows: a window may reach past the screen's edges, and
// what it writes there is dropped (a scroll brings blank rows up from below the screen).
#pragma once

#include "platform/handheld.h"

// The screens' sizes in cells: every other module takes them from here.
enum {
    SCREEN_TOP_COLUMNS = 50,
    SCREEN_BOTTOM_COLUMNS = 40,
    SCREEN_ROWS = 30, // rows of either screen
    SCREEN_MAX_COLUMNS = SCREEN_TOP_COLUMNS,
    CELL_BLANK = 0x20,
};

// The width of a screen in cells.
int consoleScreenColumns(gfxScreen_t screen);

struct Screen {
    int columns;
    u8 cells[SCREEN_ROWS][SCREEN_MAX_COLUMNS];
};

// Both screens blank; no console current.
void consoleResetScreens(void);

const Screen& consoleScreen(gfxScreen_t screen);

// The current console, or null before the first consoleInit.
PrintConsole* consoleCurrent(void);

// Both screens and the current console, kept and put back whole (a snapshot's part).
struct ConsoleState {
    Screen screens[2];
    PrintConsole* current;
};
void consoleSave(ConsoleState& state);
void consoleRestore(const ConsoleState& state);

// Writes bytes to the current console by the byte rules (what standard output is routed to).
void consoleWrite(const char* bytes, size_t count);
void consoleWriteByte(PrintConsole* console, u8 byte);
