// The window's picture under SDL's dummy video driver and its software renderer.
#include <gtest/gtest.h>
#include <png.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include "hosts/render/png_write.h"
#include "hosts/window/presenter.h"

namespace {

class Presenter : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    void TearDown() override { presenterClose(); }
};

bool open(Layout layout, int scale, std::string& notice, std::string& reason) {
    WindowState wanted;
    wanted.layout = layout;
    wanted.scale = scale;
    return presenterOpen(wanted, notice, reason);
}

void resize(int width, int height) {
    SDL_SetWindowSize(presenterWindow(), width, height);
    SDL_PumpEvents();
}

TEST_F(Presenter, KeepsAnIntegerScaleCentredWhenResized) {
    std::string notice, reason;
    ASSERT_TRUE(open(Layout::Stacked, 1, notice, reason)) << reason;
    struct Case {
        int width, height;
        SDL_Rect place;
    } cases[] = {
        {800, 960, {0, 0, 800, 960}},       // scale 2
        {1000, 1000, {100, 20, 800, 960}},  // room for 2 and a half: 2, centred
        {1300, 1500, {50, 30, 1200, 1440}}, // 3
        {799, 2000, {199, 760, 400, 480}},  // not quite 2 wide: 1
    };
    for (const Case& c : cases) {
        resize(c.width, c.height);
        SDL_Rect place = presenterPicturePlace();
        EXPECT_EQ(place.x, c.place.x) << c.width << "x" << c.height;
        EXPECT_EQ(place.y, c.place.y) << c.width << "x" << c.height;
        EXPECT_EQ(place.w, c.place.w) << c.width << "x" << c.height;
        EXPECT_EQ(place.h, c.place.h) << c.width << "x" << c.height;
    }
}

TEST_F(Presenter, ScreenshotIsTheCanvasScaledWithoutBlur) {
    std::string notice, reason;
    ASSERT_TRUE(open(Layout::Side, 1, notice, reason)) << reason;
    resize(720 * 3, 240 * 3);
    consoleResetScreens();
    PrintConsole top, bottom;
    consoleInit(GFX_TOP, &top);
    consoleWriteByte(&top, 'A');
    consoleSetWindow(&top, 49, 29, 1, 1);
    consoleWriteByte(&top, 0xDB); // the full block, in the last cell
    consoleInit(GFX_BOTTOM, &bottom);
    consoleSetWindow(&bottom, 3, 5, 10, 1);
    consoleWriteByte(&bottom, 0xB0); // a shade: every other pixel, which blurring would smear
    presenterShow();
    char path[] = "/tmp/pocketbf-presenter-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(presenterScreenshot(path, reason)) << reason;

    RenderCanvas canvas = renderCanvas(Layout::Side, GFX_TOP);
    std::vector<uint32_t> expected((size_t)canvas.width * canvas.height);
    renderScreens(canvas, consoleScreen(GFX_TOP), consoleScreen(GFX_BOTTOM), expected.data());
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path)) << image.message;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> shot(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, shot.data(), 0, nullptr));
    unlink(path);
    ASSERT_EQ((int)image.width, canvas.width * 3);
    ASSERT_EQ((int)image.height, canvas.height * 3);
    for (unsigned y = 0; y < image.height; y++)
        for (unsigned x = 0; x < image.width; x++) {
            const png_byte* p = &shot[((size_t)y * image.width + x) * 3];
            uint32_t got = (uint32_t)p[0] << 16 | p[1] << 8 | p[2];
            ASSERT_EQ(got, expected[(y / 3) * canvas.width + x / 3]) << x << "," << y;
        }
}

} // namespace
