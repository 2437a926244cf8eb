// png_check DUMPS LABEL PNG [SCALE [TEXT]]: whether PNG shows, stacked and at SCALE (1 by
// default), what the renderer makes of the screens dumped under LABEL in DUMPS. With TEXT, PNG is
// a window's picture: TEXT's first line is its status line, and further lines are the rows of
// the inspector's panel beside the screens; TEXT "-" takes any status line and no panel. Prints
// the first difference and exits 1 when it does not; exits 2 on bad input.
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/base/cp437.h"
#include "hosts/render/render.h"
#include "hosts/render/window_canvas.h"

namespace {

int fail(const std::string& message) {
    fprintf(stderr, "png_check: %s\n", message.c_str());
    return 2;
}

// The byte whose glyph stands for code point.
int byteOf(unsigned codePoint) {
    if (codePoint == ' ') return ' ';
    for (int byte = 0; byte < 256; byte++)
        if (cp437CodePoints[byte] == codePoint) return byte;
    return -1;
}

bool decodeLine(const std::string& line, Screen& screen, int row) {
    int column = 0;
    for (size_t i = 0; i < line.size(); column++) {
        uint32_t codePoint;
        int length = utf8Decode(&line[i], line.size() - i, codePoint);
        if (length == 0) return false;
        i += (size_t)length;
        int byte = byteOf(codePoint);
        if (byte < 0 || column >= screen.columns) return false;
        screen.cells[row][column] = (u8)byte;
    }
    return column == screen.columns;
}

bool readScreen(std::istream& in, const std::string& header, Screen& screen) {
    std::string line;
    while (std::getline(in, line))
        if (line == header) break;
    if (line != header) return false;
    for (int row = 0; row < SCREEN_ROWS; row++)
        if (!std::getline(in, line) || !decodeLine(line, screen, row)) return false;
    return true;
}

// The status line, then the panel's rows.
bool readText(const char* path, WindowText& text) {
    std::ifstream in(path);
    if (!in || !std::getline(in, text.status)) return false;
    for (std::string row; std::getline(in, row);)
        text.inspector.push_back(row);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 6) return fail("usage: png_check DUMPS LABEL PNG [SCALE [TEXT]]");
    int scale = argc >= 5 ? atoi(argv[4]) : 1;
    std::ifstream dumps(argv[1]);
    Screen top = {50, {}}, bottom = {40, {}};
    std::string label = argv[2];
    if (!readScreen(dumps, "=== " + label + " top", top) ||
        !readScreen(dumps, "=== " + label + " bottom", bottom))
        return fail("no readable dump '" + label + "' in " + argv[1]);

    RenderCanvas canvas = renderCanvas(Layout::Stacked, GFX_TOP);
    std::vector<uint32_t> expected((size_t)canvas.width * canvas.height);
    renderScreens(canvas, top, bottom, expected.data());
    int checkedHeight = canvas.height; // rows under these (the status line) are not checked
    if (argc == 6) {
        WindowText text;
        bool anyStatus = std::string(argv[5]) == "-";
        if (!anyStatus && !readText(argv[5], text))
            return fail(std::string("cannot read ") + argv[5]);
        WindowCanvas window = windowCanvas(Layout::Stacked, GFX_TOP, !text.inspector.empty());
        canvas.width = window.width;
        canvas.height = window.height;
        expected.assign((size_t)canvas.width * canvas.height, 0);
        renderWindow(window, top, bottom, text, expected.data());
        if (!anyStatus) checkedHeight = canvas.height;
    }

    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[3])) return fail(image.message);
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> actual(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, actual.data(), 0, nullptr))
        return fail(image.message);
    if ((int)image.width != canvas.width * scale || (int)image.height != canvas.height * scale) {
        fprintf(stderr, "png_check: %s is %ux%u, expected %dx%d\n", argv[3], image.width,
                image.height, canvas.width * scale, canvas.height * scale);
        return 1;
    }
    for (unsigned y = 0; y < (unsigned)(checkedHeight * scale); y++)
        for (unsigned x = 0; x < image.width; x++) {
            const png_byte* p = &actual[((size_t)y * image.width + x) * 3];
            uint32_t got = (uint32_t)p[0] << 16 | p[1] << 8 | p[2];
            uint32_t want = expected[(y / scale) * canvas.width + x / scale];
            if (got == want) continue;
            fprintf(stderr, "png_check: %s differs at pixel %u,%u: %06X, expected %06X\n", argv[3],
                    x, y, got, want);
            return 1;
        }
    return 0;
}
