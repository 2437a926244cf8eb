// Text dumps of both screens: the visible rows of each, every cell as its glyph in UTF-8.
#pragma once

#include <stdio.h>

#include "platform/console.h"

// A glyph of code page 437 takes at most 3 bytes of UTF-8; the newline one more.
enum { DUMP_ROW_BYTES = SCREEN_MAX_COLUMNS * 3 + 1 };

// Writes one visible row of a screen as UTF-8 with its newline into line; returns its length.
int dumpRow(gfxScreen_t screen, int row, char line[DUMP_ROW_BYTES]);

// Prints "=== LABEL top", the top screen's 30 rows, "=== LABEL bottom" and the bottom screen's.
void dumpScreens(FILE* out, const char* label);
