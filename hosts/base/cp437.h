// The platform's glyphs are code page 437; dumps and terminals show them as Unicode.
#pragma once

#include "hosts/base/utf8.h"

extern const unsigned short cp437CodePoints[256];

// Writes the UTF-8 form of byte's glyph to out and returns its length (1 to 3).
int cp437Utf8(unsigned char byte, char out[UTF8_MAX_BYTES]);
