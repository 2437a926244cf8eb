// The platform's glyphs are code page 437; dumps and terminals show them as Unicode.
#pragma once

extern const unsigned short cp437CodePoints[256];

// Writes the UTF-8 form of byte's glyph to out and returns its length (1 to 3).
int cp437Utf8(unsigned char byte, char out[3]);
