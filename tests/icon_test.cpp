#include <gtest/gtest.h>

#include <math.h>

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

// The maskable icon is opaque everywhere, and a launcher's cut loses none of it: outside the safe
// circle (a pixel's width of smoothing aside) there is only the background, and inside it the
// body and both screens show.
TEST(Icon, MaskableKeepsTheIconInsideTheSafeCircle) {
    const uint32_t background = 0x202020;
    for (int size : {48, 192, 512}) {
        std::vector<uint32_t> pixels((size_t)size * size, 0xDEADBEEF);
        iconDrawMaskable(size, background, pixels.data());
        bool body = false;
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) {
                uint32_t pixel = pixels[(size_t)y * size + x];
                ASSERT_EQ(alphaOf(pixel), 0xFFu) << size << " at " << x << "," << y;
                double distance = hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0);
                if (distance > ICON_SAFE_RADIUS * size + 1) {
                    ASSERT_EQ(pixel & 0xFFFFFF, background) << size << " at " << x << "," << y;
                }
                body = body || (pixel & 0xFFFFFF) != background;
            }
        EXPECT_TRUE(body) << size;
        uint32_t topScreen = pixels[(size_t)(size * 4 / 10) * size + size / 2] & 0xFFFFFF;
        uint32_t bottomScreen = pixels[(size_t)(size * 6 / 10) * size + size * 4 / 10] & 0xFFFFFF;
        EXPECT_NE(topScreen, background) << size;
        EXPECT_NE(bottomScreen, background) << size;
    }
}

} // namespace
