// Build-time tool: reads an 8-pixel console font (PSF 1 or 2, gzipped, with a Unicode table) and
// writes the platform's glyph table: 256 glyphs of 8 by 8 pixels in code page 437 order.
//
//   make_glyphs FONT.psf.gz OUT.cpp
//
// Each byte's glyph is the font's glyph for the byte's code point. The code points a font lacks
// are drawn from a stand-in glyph of the same font (see `fallbacks`); a code point with neither
// is an error, so a font that does not fit fails the build instead of showing wrong glyphs.
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <zlib.h>

#include <map>
#include <string>
#include <vector>

#include "hosts/base/cp437.h"
#include "hosts/base/utf8.h"

namespace {

typedef uint8_t Glyph[8]; // rows top to bottom; the high bit is the leftmost pixel

struct Font {
    std::vector<uint8_t> bitmaps; // glyphCount * 8 bytes
    std::map<uint32_t, size_t> glyphOf;
};

enum Change { Same, MirrorLeftRight, FlipUpDown, QuarterTurn };

struct Fallback {
    unsigned short codePoint; // wanted
    unsigned short source;    // drawn from this code point's glyph
    Change change;
};

// Stand-ins for code page 437 characters that the VGA 8-pixel fonts lack.
const Fallback fallbacks[] = {
    {0x25BA, 0x25B6, Same},            // ► black right-pointing pointer: the font's ▶
    {0x25C4, 0x25C0, Same},            // ◄ black left-pointing pointer: the font's ◀
    {0x20A7, 0x0050, Same},            // ₧ peseta sign: P
    {0x2310, 0x00AC, MirrorLeftRight}, // ⌐ reversed not sign: ¬ mirrored
    {0x221E, 0x0038, QuarterTurn},     // ∞ infinity: 8 on its side
    {0x2229, 0x0055, FlipUpDown},      // ∩ intersection: U upside down
    {0x2261, 0x003D, Same},            // ≡ identical to: =
};

bool readGzip(const char* path, std::vector<uint8_t>& data) {
    gzFile file = gzopen(path, "rb");
    if (!file) return false;
    uint8_t buffer[65536];
    int got;
    while ((got = gzread(file, buffer, sizeof buffer)) > 0)
        data.insert(data.end(), buffer, buffer + got);
    bool ok = got == 0;
    gzclose(file);
    return ok;
}

uint32_t le32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
}

// PSF 1: 16-bit little-endian code points, 0xFFFE starts a sequence, 0xFFFF ends a glyph's list.
void readPsf1Table(const uint8_t* p, const uint8_t* end, size_t glyphs, Font& font) {
    bool inSequence = false;
    for (size_t glyph = 0; glyph < glyphs && p + 2 <= end; p += 2) {
        uint32_t value = p[0] | p[1] << 8;
        if (value == 0xFFFF) {
            glyph++;
            inSequence = false;
        } else if (value == 0xFFFE) {
            inSequence = true;
        } else if (!inSequence) {
            font.glyphOf.emplace(value, glyph);
        }
    }
}

// PSF 2: UTF-8 code points, 0xFE starts a sequence, 0xFF ends a glyph's list.
void readPsf2Table(const uint8_t* p, const uint8_t* end, size_t glyphs, Font& font) {
    bool inSequence = false;
    for (size_t glyph = 0; glyph < glyphs && p < end;) {
        if (*p == 0xFF) {
            glyph++;
            inSequence = false;
            p++;
            continue;
        }
        if (*p == 0xFE) {
            inSequence = true;
            p++;
            continue;
        }
        uint32_t value;
        int length = utf8Decode((const char*)p, (size_t)(end - p), value);
        if (length == 0) { // not UTF-8: no character of the table
            p++;
            continue;
        }
        if (!inSequence) font.glyphOf.emplace(value, glyph);
        p += length;
    }
}

bool parseFont(const std::vector<uint8_t>& data, Font& font, std::string& error) {
    const uint8_t* p = data.data();
    const uint8_t* end = p + data.size();
    size_t glyphs, height, headerSize, glyphSize, width = 8;
    bool psf2 = data.size() >= 32 && le32(p) == 0x864AB572;
    if (data.size() >= 4 && p[0] == 0x36 && p[1] == 0x04) {
        glyphs = p[2] & 1 ? 512 : 256;
        height = glyphSize = p[3];
        headerSize = 4;
        if (!(p[2] & 6)) error = "the font has no Unicode table";
    } else if (psf2) {
        headerSize = le32(p + 8);
        if (!(le32(p + 12) & 1)) error = "the font has no Unicode table";
        glyphs = le32(p + 16);
        glyphSize = le32(p + 20);
        height = le32(p + 24);
        width = le32(p + 28);
    } else {
        error = "not a PSF font";
        return false;
    }
    if (!error.empty()) return false;
    if (width != 8 || height != 8 || glyphSize != 8) {
        error = "the font's glyphs are not 8 by 8 pixels";
        return false;
    }
    if ((size_t)(end - p) < headerSize + glyphs * glyphSize) {
        error = "the font is cut short";
        return false;
    }
    font.bitmaps.assign(p + headerSize, p + headerSize + glyphs * glyphSize);
    const uint8_t* table = p + headerSize + glyphs * glyphSize;
    if (psf2)
        readPsf2Table(table, end, glyphs, font);
    else
        readPsf1Table(table, end, glyphs, font);
    return true;
}

bool pixel(const Glyph glyph, int x, int y) {
    return glyph[y] & (0x80 >> x);
}

void applyChange(const Glyph in, Change change, Glyph out) {
    for (int y = 0; y < 8; y++) {
        out[y] = 0;
        for (int x = 0; x < 8; x++) {
            bool on = change == Same              ? pixel(in, x, y)
                      : change == MirrorLeftRight ? pixel(in, 6 - x < 0 ? 7 : 6 - x, y)
                      : change == FlipUpDown      ? pixel(in, x, 6 - y < 0 ? 7 : 6 - y)
                                                  : pixel(in, y, 6 - x < 0 ? 7 : 6 - x);
            if (on) out[y] |= 0x80 >> x;
        }
    }
}

bool glyphFor(const Font& font, uint32_t codePoint, Glyph out) {
    auto found = font.glyphOf.find(codePoint);
    if (found != font.glyphOf.end()) {
        memcpy(out, &font.bitmaps[found->second * 8], 8);
        return true;
    }
    for (const Fallback& fallback : fallbacks) {
        if (fallback.codePoint != codePoint) continue;
        found = font.glyphOf.find(fallback.source);
        if (found == font.glyphOf.end()) return false;
        applyChange(&font.bitmaps[found->second * 8], fallback.change, out);
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: make_glyphs FONT.psf.gz OUT.cpp\n");
        return 2;
    }
    std::vector<uint8_t> data;
    Font font;
    std::string error;
    if (!readGzip(argv[1], data))
        error = "cannot read it";
    else
        parseFont(data, font, error);
    Glyph glyphs[256];
    for (int byte = 0; byte < 256 && error.empty(); byte++) {
        if (!glyphFor(font, cp437CodePoints[byte], glyphs[byte])) {
            char text[64];
            snprintf(text, sizeof text, "no glyph for U+%04X", cp437CodePoints[byte]);
            error = text;
        }
    }
    if (!error.empty()) {
        fprintf(stderr, "make_glyphs: %s: %s\n", argv[1], error.c_str());
        return 2;
    }
    memset(glyphs[0x20], 0, 8); // the blank stays blank whatever the font draws there
    memset(glyphs[0x00], 0, 8);
    FILE* out = fopen(argv[2], "w");
    if (!out) {
        fprintf(stderr, "make_glyphs: cannot write %s\n", argv[2]);
        return 2;
    }
    fprintf(out, "// Generated by make_glyphs from %s.\n#include \"hosts/render/glyphs.h\"\n\n",
            argv[1]);
    fprintf(out, "const unsigned char glyphRows[256][8] = {\n");
    for (int byte = 0; byte < 256; byte++) {
        fprintf(out, "    {");
        for (int row = 0; row < 8; row++)
            fprintf(out, "0x%02X%s", glyphs[byte][row], row < 7 ? ", " : "");
        fprintf(out, "},\n");
    }
    fprintf(out, "};\n");
    return fclose(out) == 0 ? 0 : 2;
}
