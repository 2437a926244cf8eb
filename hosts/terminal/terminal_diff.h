// Drawing only what changed: the bytes that turn the picture a terminal shows into the next one.
#pragma once

#include <string>

#include "hosts/terminal/terminal_picture.h"

// A cell value that no picture holds: a shown picture filled with it is redrawn whole.
const uint32_t CELL_UNKNOWN = 0xffffffffu;

// Appends to out the cursor moves and UTF-8 text that turn shown into next, then makes shown
// equal to next. A shown picture of another size counts as unknown. Assumes the terminal does
// not wrap at the right margin.
void appendChanges(Picture& shown, const Picture& next, std::string& out);

void appendUtf8(uint32_t codePoint, std::string& out);
