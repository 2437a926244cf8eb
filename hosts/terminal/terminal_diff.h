// Drawing only what changed: the bytes that turn the picture a terminal shows into the next one.
#pragma once

#include <string>

#include "hosts/terminal/terminal_picture.h"

// A cell value that no picture holds: a shown picture filled with it is redrawn whole.
const uint32_t CELL_UNKNOWN = 0xffffffffu;

// The colours of screen cells (light grey on black), of every other cell (the terminal's own), and
// of highlighted cells (the terminal's own, reversed).
extern const char SCREEN_COLOURS[];
extern const char DEFAULT_COLOURS[];
extern const char HIGHLIGHT_COLOURS[];

// How the cells are written.
struct Drawing {
    bool screenColours = true; // false: screen cells keep the terminal's colours too
    bool ascii = false;        // ASCII only, for a locale that is not UTF-8
};

// Appends to out the cursor moves, colours and text that turn shown into next, then makes shown
// equal to next. A shown picture of another size counts as unknown. Assumes the terminal does not
// wrap at the right margin, and that the colours in effect before out are unknown.
void appendChanges(Picture& shown, const Picture& next, std::string& out, const Drawing& drawing);

// The ASCII character that stands for a code point: itself in ASCII, frame lines as - | +, shades
// and blocks as #, a few arrows and the dot as their look-alikes, anything else as ?.
char asciiStandIn(uint32_t codePoint);

void appendUtf8(uint32_t codePoint, std::string& out);

// Appends the sequence that puts text on the terminal's clipboard (OSC 52, the text in base 64).
void appendClipboard(const std::string& text, std::string& out);
