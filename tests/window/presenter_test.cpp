// The window's picture under SDL's dummy video driver and its software renderer.
#include <gtest/gtest.h>
#include <png.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include "hosts/render/png_write.h"
#include "hosts/window/presenter.h"
#include "hosts/window/window_size.h"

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
        // The canvas: the screens, 400 by 480, and the status line's 8 rows under them.
        {800, 976, {0, 0, 800, 976}},       // scale 2
        {1000, 1000, {100, 12, 800, 976}},  // room for 2 and a bit: 2, centred
        {1300, 1500, {50, 18, 1200, 1464}}, // 3
        {799, 2000, {199, 756, 400, 488}},  // not quite 2 wide: 1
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
    resize(720 * 3, 248 * 3);
    consoleResetScreens();
    PrintConsole top, bottom;
    consoleInit(GFX_TOP, &top);
    consoleWriteByte(&top, 'A');
    consoleSetWindow(&top, 49, 29, 1, 1);
    consoleWriteByte(&top, 0xDB); // the full block, in the last cell
    consoleInit(GFX_BOTTOM, &bottom);
    consoleSetWindow(&bottom, 3, 5, 10, 1);
    consoleWriteByte(&bottom, 0xB0); // a shade: every other pixel, which blurring would smear
    WindowText text;
    text.status = "running \u00b7 65,536 commands";
    EXPECT_TRUE(presenterShow(text));
    EXPECT_FALSE(presenterShow(text)); // nothing changed: nothing drawn
    char path[] = "/tmp/pocketbf-presenter-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(presenterScreenshot(path, reason)) << reason;

    WindowCanvas canvas = windowCanvas(Layout::Side, GFX_TOP, false);
    std::vector<uint32_t> expected((size_t)canvas.width * canvas.height);
    renderWindow(canvas, consoleScreen(GFX_TOP), consoleScreen(GFX_BOTTOM), text, expected.data());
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

// SDL's dummy display is 1024 by 768 pixels.
TEST_F(Presenter, TheScaleIsLoweredToFitTheDisplay) {
    struct Case {
        Layout layout;
        int scale, expectedScale;
    } cases[] = {
        {Layout::Stacked, 1, 1}, {Layout::Stacked, 3, 1}, {Layout::Side, 16, 1},
        {Layout::Single, 2, 2},  {Layout::Single, 3, 2},
    };
    for (const Case& c : cases) {
        std::string notice, reason;
        ASSERT_TRUE(open(c.layout, c.scale, notice, reason)) << reason;
        WindowCanvas canvas = windowCanvas(c.layout, GFX_TOP, false);
        int width, height, x, y;
        SDL_GetWindowSize(presenterWindow(), &width, &height);
        SDL_GetWindowPosition(presenterWindow(), &x, &y);
        EXPECT_EQ(width, canvas.width * c.expectedScale) << c.scale;
        EXPECT_EQ(height, canvas.height * c.expectedScale) << c.scale;
        // Centred on the display.
        EXPECT_EQ(x, (1024 - width) / 2) << c.scale;
        EXPECT_EQ(y, (768 - height) / 2) << c.scale;
        if (c.expectedScale < c.scale)
            EXPECT_EQ(notice, "scale " + std::to_string(c.scale) +
                                  " does not fit the display: the window opens at scale " +
                                  std::to_string(c.expectedScale));
        else
            EXPECT_EQ(notice, "");
        presenterClose();
    }
}

TEST_F(Presenter, AKeptPlaceAndSizeAreUsedWhereTheyFit) {
    struct Case {
        int width, height, x, y;
        SDL_Rect expected;
    } cases[] = {
        {500, 700, 10, 20, {10, 20, 500, 700}},   // as kept
        {500, 700, 600, 20, {262, 34, 500, 700}}, // off the display's right: centred
        {500, 700, -10, 20, {262, 34, 500, 700}}, // off its left
        {1100, 700, 0, 0, {312, 140, 400, 488}},  // larger than the display: the scale's size
    };
    for (const Case& c : cases) {
        WindowState wanted;
        wanted.scale = 1;
        wanted.width = c.width;
        wanted.height = c.height;
        wanted.placed = true;
        wanted.x = c.x;
        wanted.y = c.y;
        std::string notice, reason;
        ASSERT_TRUE(presenterOpen(wanted, notice, reason)) << reason;
        WindowState state = presenterState();
        EXPECT_EQ(state.x, c.expected.x) << c.x;
        EXPECT_EQ(state.y, c.expected.y) << c.x;
        EXPECT_EQ(state.width, c.expected.w) << c.x;
        EXPECT_EQ(state.height, c.expected.h) << c.x;
        presenterClose();
    }
}

// On a 1920 by 1080 display (its frame and panels taken off): the user's scale, lowered only where
// the canvas does not fit.
TEST(WindowSize, TheUsersScaleIsLoweredOnlyByTheRoom) {
    const SizePixels room = {1920, 1040};
    struct Case {
        SizeChoice choice;
        SizePixels size;
        int bigger, smaller; // the user's scale after a step either way
    } cases[] = {
        {{Layout::Side, GFX_TOP, false, 2}, {1440, 496}, 2, 1},
        {{Layout::Side, GFX_TOP, true, 2}, {1024, 248}, 2, 1}, // with the panel 2 would not fit
        {{Layout::Stacked, GFX_TOP, false, 2}, {800, 976}, 2, 1},
        {{Layout::Stacked, GFX_TOP, true, 2}, {1408, 976}, 2, 1},
        {{Layout::Single, GFX_TOP, false, 9}, {1600, 992}, 9, 3}, // 4 fits, 9 stays the choice
        {{Layout::Single, GFX_TOP, false, 1}, {400, 248}, 2, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowSizeOf(c.choice, room), c.size) << c.size.width;
        EXPECT_EQ(windowSizeStep(c.choice, room, 1), c.bigger) << c.size.width;
        EXPECT_EQ(windowSizeStep(c.choice, room, -1), c.smaller) << c.size.width;
    }
}

// Keys in turn from a window opened at a layout and scale (SDL's dummy display: 1024 by 768): the
// window's size, and what is kept for the next session: the user's scale, and the size of the
// picture without the panel. L is the next layout, P the inspector's panel, F fullscreen, + and -
// the scale.
TEST_F(Presenter, KeysGiveTheWindowOfTheUsersChoiceWithinTheDisplay) {
    struct Case {
        Layout layout;
        int scale;
        const char* keys;
        SDL_Rect window; // x and y unused
        int keptScale;
        int keptWidth, keptHeight;
    } cases[] = {
        {Layout::Single, 1, "+", {0, 0, 800, 496}, 2, 800, 496},
        {Layout::Single, 1, "++", {0, 0, 800, 496}, 2, 800, 496}, // 3 does not fit
        {Layout::Single, 2, "-", {0, 0, 400, 248}, 1, 400, 248},
        {Layout::Single, 2, "--+", {0, 0, 800, 496}, 2, 800, 496},
        {Layout::Single, 2, "L", {0, 0, 400, 488}, 2, 400, 488},   // stacked: 2 does not fit
        {Layout::Stacked, 2, "+", {0, 0, 400, 488}, 2, 400, 488},  // nor bigger: 2 is kept
        {Layout::Single, 2, "LL", {0, 0, 720, 248}, 2, 720, 248},  // side
        {Layout::Single, 2, "LLL", {0, 0, 800, 496}, 2, 800, 496}, // the room is back
        // The panel's 38 columns: at 2 the window would not fit; without it, 2 again.
        {Layout::Single, 2, "P", {0, 0, 704, 248}, 2, 800, 496},
        {Layout::Single, 2, "PP", {0, 0, 800, 496}, 2, 800, 496},
        {Layout::Side, 1, "P", {0, 0, 1024, 248}, 1, 720, 248},
        // Out of fullscreen: the window of the layout and the panel now in force.
        {Layout::Single, 2, "FLF", {0, 0, 400, 488}, 2, 400, 488},
        {Layout::Single, 2, "FPF", {0, 0, 704, 248}, 2, 800, 496},
        {Layout::Single, 2, "FF", {0, 0, 800, 496}, 2, 800, 496},
        {Layout::Single, 1, "F+F", {0, 0, 400, 248}, 1, 400, 248}, // fullscreen's own scale
    };
    auto events = [] {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            presenterEvent(event);
    };
    for (const Case& c : cases) {
        std::string notice, reason;
        ASSERT_TRUE(open(c.layout, c.scale, notice, reason)) << reason;
        events();
        for (const char* key = c.keys; *key; key++) {
            switch (*key) {
            case 'L': presenterCycleLayout(); break;
            case 'P': presenterToggleInspector(); break;
            case 'F': presenterToggleFullscreen(); break;
            default: presenterChangeScale(*key == '+' ? 1 : -1); break;
            }
            events();
        }
        int width, height;
        SDL_GetWindowSize(presenterWindow(), &width, &height);
        WindowState state = presenterState();
        EXPECT_EQ(width, c.window.w) << c.keys;
        EXPECT_EQ(height, c.window.h) << c.keys;
        EXPECT_EQ(state.scale, c.keptScale) << c.keys;
        EXPECT_EQ(state.width, c.keptWidth) << c.keys;
        EXPECT_EQ(state.height, c.keptHeight) << c.keys;
        // The window stays wholly on the display.
        EXPECT_GE(state.x, 0) << c.keys;
        EXPECT_GE(state.y, 0) << c.keys;
        EXPECT_LE(state.x + width, 1024) << c.keys;
        EXPECT_LE(state.y + height, 768) << c.keys;
        presenterClose();
    }
}

TEST_F(Presenter, FullscreenScalesThePictureInsideAndKeepsTheWindowsSize) {
    std::string notice, reason;
    ASSERT_TRUE(open(Layout::Single, 1, notice, reason)) << reason;
    auto events = [] {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            presenterEvent(event);
    };
    struct Step {
        void (*act)(void);
        bool fullscreen;
        int pictureWidth;
    } steps[] = {
        {presenterToggleFullscreen, true, 800}, // 1024 by 768: the largest scale, 2
        {[] { presenterChangeScale(-1); }, true, 400},
        {[] { presenterChangeScale(-1); }, true, 400},
        {[] { presenterChangeScale(1); }, true, 800},
        {[] { presenterChangeScale(1); }, true, 800},
        {presenterToggleFullscreen, false, 400},
    };
    for (const Step& step : steps) {
        step.act();
        events();
        WindowState state = presenterState();
        EXPECT_EQ(state.fullscreen, step.fullscreen);
        EXPECT_EQ(presenterPicturePlace().w, step.pictureWidth);
        // What is kept is the window out of fullscreen.
        EXPECT_EQ(state.width, 400);
        EXPECT_EQ(state.height, 248);
    }
}

TEST_F(Presenter, EverythingOutsideTheScreensIsTheMarginColour) {
    std::string notice, reason;
    ASSERT_TRUE(open(Layout::Stacked, 1, notice, reason)) << reason;
    resize(600, 700);
    consoleResetScreens();
    presenterShow();
    SDL_Renderer* renderer = SDL_GetRenderer(presenterWindow());
    std::vector<uint32_t> window((size_t)600 * 700);
    ASSERT_EQ(
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, window.data(), 600 * 4), 0)
        << SDL_GetError();
    SDL_Rect picture = presenterPicturePlace();
    ASSERT_EQ(picture.x, 100);
    ASSERT_EQ(picture.y, 106);
    struct Place {
        int x, y;
        uint32_t colour;
    } places[] = {
        {0, 0, RENDER_MARGIN}, // the window beyond the canvas
        {599, 699, RENDER_MARGIN},
        {99, 300, RENDER_MARGIN},
        {100 + 10, 106 + 300, RENDER_MARGIN}, // beside the bottom screen, on the canvas
        {100 + 395, 106 + 479, RENDER_MARGIN},
        {100 + 10, 106 + 10, RENDER_PAPER},   // the top screen
        {100 + 200, 106 + 300, RENDER_PAPER}, // the bottom screen
        {100 + 395, 106 + 485, RENDER_PAPER}, // the status line, across the canvas
    };
    for (const Place& p : places)
        EXPECT_EQ(window[p.y * 600 + p.x] & 0xFFFFFF, p.colour) << p.x << "," << p.y;
}

} // namespace
