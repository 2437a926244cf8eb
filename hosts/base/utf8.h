// UTF-8, the one encoder and decoder: glyphs shown as Unicode in dumps and terminals, and text
// read from files and fonts.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum { UTF8_MAX_BYTES = 4 };

// Writes the UTF-8 form of codePoint (at most 0x10FFFF) to out and returns its length, 1 to 4.
int utf8Encode(uint32_t codePoint, char out[UTF8_MAX_BYTES]);

// Reads one character from bytes (length > 0) into codePoint and returns the bytes it took, or 0
// when they are no well-formed UTF-8: a stray or cut-off continuation, an overlong form, a
// surrogate, or a value above 0x10FFFF.
int utf8Decode(const char* bytes, size_t length, uint32_t& codePoint);
