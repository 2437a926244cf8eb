// Text dumps of both screens: the visible rows of each, every cell as its glyph in UTF-8.
#pragma once

#include <stdio.h>

// Prints "=== LABEL top", the top screen's 30 rows, "=== LABEL bottom" and the bottom screen's.
void dumpScreens(FILE* out, const char* label);
