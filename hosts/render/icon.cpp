#include "hosts/render/icon.h"

#include <math.h>
#include <string.h>

#include "hosts/render/glyphs.h"
#include "hosts/render/render.h"

namespace {

// The shapes, in units of the icon's side (0 to 1, y down).
struct Box {
    double left, top, right, bottom;
};

const Box body = {0.10, 0.02, 0.90, 0.98};
const double bodyRadius = 0.10;
const Box topScreen = {0.16, 0.07, 0.84, 0.478};      // 5 by 3, as the top screen
const Box bottomScreen = {0.228, 0.522, 0.772, 0.93}; // 4 by 3, centred under it
const uint32_t bodyColour = 0x383838;

struct Text {
    const char* glyphs; // code page 437 bytes
    double left, top, glyphSide;
};

const Text code = {"[+]", 0.20, 0.174, 0.20};
const Text run = {"\x10", 0.38, 0.606, 0.24}; // ►, the run arrow

bool inBox(const Box& box, double x, double y) {
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

bool inRoundedBox(const Box& box, double radius, double x, double y) {
    if (!inBox(box, x, y)) return false;
    double dx = x < box.left + radius    ? box.left + radius - x
                : x > box.right - radius ? x - (box.right - radius)
                                         : 0;
    double dy = y < box.top + radius      ? box.top + radius - y
                : y > box.bottom - radius ? y - (box.bottom - radius)
                                          : 0;
    return dx * dx + dy * dy <= radius * radius;
}

bool inGlyphs(const Text& text, double x, double y) {
    double pixelSide = text.glyphSide / (int)GLYPH_SIZE;
    if (x < text.left || y < text.top) return false;
    int column = (int)((x - text.left) / pixelSide);
    int row = (int)((y - text.top) / pixelSide);
    size_t glyph = (size_t)column / GLYPH_SIZE;
    if (row >= GLYPH_SIZE || glyph >= strlen(text.glyphs)) return false;
    unsigned char bits = glyphRows[(unsigned char)text.glyphs[glyph]][row];
    return bits & (0x80 >> column % GLYPH_SIZE);
}

// The colour at a point, or false where the icon is clear.
bool colourAt(double x, double y, uint32_t& colour) {
    if (!inRoundedBox(body, bodyRadius, x, y)) return false;
    colour = bodyColour;
    if (inBox(topScreen, x, y))
        colour = inGlyphs(code, x, y) ? RENDER_INK : RENDER_PAPER;
    else if (inBox(bottomScreen, x, y))
        colour = inGlyphs(run, x, y) ? RENDER_INK : RENDER_PAPER;
    return true;
}

// The average of samples by samples points spread over the pixel, the icon drawn zoom times its
// full size in the middle; over background where one is given (opaque), else over clear.
uint32_t samplePixel(int size, int px, int py, int samples, double zoom,
                     const uint32_t* background) {
    unsigned covered = 0, red = 0, green = 0, blue = 0;
    for (int sy = 0; sy < samples; sy++)
        for (int sx = 0; sx < samples; sx++) {
            double x = ((px + (sx + 0.5) / samples) / size - 0.5) / zoom + 0.5;
            double y = ((py + (sy + 0.5) / samples) / size - 0.5) / zoom + 0.5;
            uint32_t colour;
            if (!colourAt(x, y, colour)) {
                if (!background) continue;
                colour = *background;
            }
            covered++;
            red += colour >> 16 & 0xFF;
            green += colour >> 8 & 0xFF;
            blue += colour & 0xFF;
        }
    if (!covered) return 0;
    unsigned total = (unsigned)(samples * samples);
    uint32_t alpha = (covered * 255 + total / 2) / total;
    uint32_t rgb = (red + covered / 2) / covered << 16 | (green + covered / 2) / covered << 8 |
                   (blue + covered / 2) / covered;
    return alpha << 24 | rgb;
}

void drawZoomed(int size, double zoom, const uint32_t* background, uint32_t* pixels) {
    // Small icons need more samples a pixel: a glyph's pixel is narrower than a pixel there.
    int samples = size < 64 ? 8 : 4;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            pixels[(long)y * size + x] = samplePixel(size, x, y, samples, zoom, background);
}

} // namespace

void iconDraw(int size, uint32_t* pixels) {
    drawZoomed(size, 1, nullptr, pixels);
}

void iconDrawMaskable(int size, uint32_t background, uint32_t* pixels) {
    // The body's farthest points from the middle are on its rounded corners' arcs.
    double cornerX = 0.5 - (body.left + bodyRadius), cornerY = 0.5 - (body.top + bodyRadius);
    double reach = sqrt(cornerX * cornerX + cornerY * cornerY) + bodyRadius;
    uint32_t opaque = 0xFF000000 | background;
    drawZoomed(size, ICON_SAFE_RADIUS / reach, &opaque, pixels);
}
