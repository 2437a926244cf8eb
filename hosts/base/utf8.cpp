/*
 * Converts between code points and UTF-8 bytes, one character at a time. Decoding answers bad
 * input with 0 and leaves codePoint untouched, so callers have to test the length first.
 */
#include "hosts/base/utf8.h"

int utf8Encode(uint32_t c, char out[UTF8_MAX_BYTES]) {
    if (c < 0x80) {
        out[0] = (char)c;
        return 1;
    }
    if (c < 0x800) {
        out[0] = (char)(0xC0 | (c >> 6));
        out[1] = (char)(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = (char)(0xE0 | (c >> 12));
        out[1] = (char)(0x80 | ((c >> 6) & 0x3F));
        out[2] = (char)(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = (char)(0xF0 | (c >> 18));
    out[1] = (char)(0x80 | ((c >> 12) & 0x3F));
    out[2] = (char)(0x80 | ((c >> 6) & 0x3F));
    out[3] = (char)(0x80 | (c & 0x3F));
    return 4;
}

int utf8Decode(const char* bytes, size_t length, uint32_t& codePoint) {
    unsigned char lead = (unsigned char)bytes[0];
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0 || (size_t)more >= length) return 0;
    // The shift leaves the lead's value bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 more bytes. E2 82
    // AC gives 2, then 0x82, then 0x20AC.
    uint32_t value = lead & (0x3F >> more);
    for (int i = 1; i <= more; i++) {
        unsigned char next = (unsigned char)bytes[i];
        if ((next & 0xC0) != 0x80) return 0;
        value = value << 6 | (next & 0x3F);
    }
    static const uint32_t smallest[4] = {0, 0x80, 0x800, 0x10000}; // below: an overlong form
    // C0 80 comes to 0, below the 0x80 where two-byte forms start, and is refused.
    if (value < smallest[more] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    codePoint = value;
    return more + 1;
}
