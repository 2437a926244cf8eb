#include <gtest/gtest.h>

#include <vector>

#include "hosts/render/icon.h"

namespace {

uint32_t alphaOf(uint32_t pixel) {
    return pixel >> 24;
}

// At every size, odd and even, the icon fills exactly its size * size pixels (the sanitizer build
// catches a write past them); from 8 pixels up its rounded corners are clear and the top screen's
// middle is opaque, and from 16 up the glyphs show (pixels nearer the
// text's light grey than the grey body).
TEST(Icon, DrawsAtEverySize) {
    const int sizes[] = {1, 2, 15, 16, 17, 33, 48, 100, 256, ICON_SIZE_MAX};
    for (int size : sizes) {
        std::vector<uint32_t> pixels((size_t)size * size, 0xDEADBEEF);
        iconDraw(size, pixels.data());
        if (size < 8) continue;
        EXPECT_EQ(alphaOf(pixels[0]), 0u) << size;
        EXPECT_EQ(alphaOf(pixels.back()), 0u) << size;
        EXPECT_EQ(alphaOf(pixels[(size_t)(size * 3 / 10) * size + size / 2]), 0xFFu) << size;
        if (size < 16) continue;
        bool ink = false;
        for (uint32_t pixel : pixels)
            ink = ink || (pixel >> 8 & 0xFF) >= 0x80;
        EXPECT_TRUE(ink) << size;
    }
}

} // namespace
