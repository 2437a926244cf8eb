// png_text PNG [SCALE]: the text a window's picture shows (a screenshot at SCALE; by default the
// largest scale whose blocks of pixels are all of one colour), one line a row of cells, read back
// glyph by glyph: a cell drawn in the console font, light on black, is its character; any other
// cell (the margin around the screens) is a blank. The last line is the status line. Exits 2 when
// the PNG cannot be read.
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "hosts/base/cp437.h"
#include "hosts/base/utf8.h"
#include "hosts/render/glyphs.h"
#include "hosts/render/render.h"

namespace {

using Cell = std::vector<uint32_t>; // GLYPH_SIZE * GLYPH_SIZE pixels

// Each glyph's pixels and its code point (the first byte of two that look the same).
std::map<Cell, uint32_t> glyphCells() {
    std::map<Cell, uint32_t> cells;
    for (int byte = 255; byte >= 0; byte--) {
        Cell cell((size_t)GLYPH_SIZE * GLYPH_SIZE);
        renderCell((unsigned char)byte, cell.data(), GLYPH_SIZE);
        uint32_t codePoint = cp437CodePoints[byte];
        cells[cell] = byte == 0 || codePoint == 0 ? ' ' : codePoint;
    }
    return cells;
}

// The largest scale of 4 down to 1 at which the picture is made of whole cells, each pixel drawn
// as a block of scale by scale pixels of one colour (a glyph at scale 1 has single pixels).
int scaleOf(const std::vector<png_byte>& pixels, unsigned width, unsigned height) {
    for (unsigned scale = 4; scale > 1; scale--) {
        if (width % (GLYPH_SIZE * scale) || height % (GLYPH_SIZE * scale)) continue;
        bool blocks = true;
        for (unsigned y = 0; y < height && blocks; y++)
            for (unsigned x = 0; x < width && blocks; x++)
                blocks =
                    memcmp(&pixels[((size_t)y * width + x) * 3],
                           &pixels[((size_t)(y - y % scale) * width + x - x % scale) * 3], 3) == 0;
        if (blocks) return (int)scale;
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: png_text PNG [SCALE]\n");
        return 2;
    }
    int scale = argc == 3 ? atoi(argv[2]) : 0;
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (scale < 0 || !png_image_begin_read_from_file(&image, argv[1])) {
        fprintf(stderr, "png_text: cannot read %s\n", argv[1]);
        return 2;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        fprintf(stderr, "png_text: %s: %s\n", argv[1], image.message);
        return 2;
    }
    if (scale == 0) scale = scaleOf(pixels, image.width, image.height);
    std::map<Cell, uint32_t> glyphs = glyphCells();
    int size = GLYPH_SIZE * scale;
    for (int row = 0; row < (int)image.height / size; row++) {
        std::string line;
        for (int column = 0; column < (int)image.width / size; column++) {
            Cell cell;
            for (int y = 0; y < GLYPH_SIZE; y++)
                for (int x = 0; x < GLYPH_SIZE; x++) {
                    size_t at = ((size_t)(row * size + y * scale) * image.width +
                                 (size_t)(column * size + x * scale)) *
                                3;
                    cell.push_back((uint32_t)pixels[at] << 16 | pixels[at + 1] << 8 |
                                   pixels[at + 2]);
                }
            auto glyph = glyphs.find(cell);
            char bytes[UTF8_MAX_BYTES];
            line.append(bytes,
                        (size_t)utf8Encode(glyph == glyphs.end() ? ' ' : glyph->second, bytes));
        }
        line.erase(line.find_last_not_of(' ') + 1);
        printf("%s\n", line.c_str());
    }
    return 0;
}
