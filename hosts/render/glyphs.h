// The platform's font: 256 glyphs of 8 by 8 pixels in code page 437 order, generated at build
// time from the installed console font. Row 0 is the top; the high bit is the leftmost pixel.
#pragma once

enum { GLYPH_SIZE = 8 };

extern const unsigned char glyphRows[256][GLYPH_SIZE];
