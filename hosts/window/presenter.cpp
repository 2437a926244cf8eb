#include "hosts/window/presenter.h"

#include <string.h>

#include <vector>

#include "hosts/render/png_write.h"

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
Layout layout = Layout::Stacked;
gfxScreen_t singleShown = GFX_TOP;
RenderCanvas canvas;
std::vector<uint32_t> pixels;
bool fullscreen = false;
bool stale = true; // the window must be drawn again even if no cell changed

// The visible rows of both screens as last shown.
u8 shownCells[2][SCREEN_ROWS][SCREEN_MAX_COLUMNS];

bool cellsChanged(void) {
    bool changed = false;
    for (int which = 0; which < 2; which++) {
        const Screen& screen = consoleScreen((gfxScreen_t)which);
        if (memcmp(shownCells[which], screen.cells, sizeof shownCells[which]) == 0) continue;
        memcpy(shownCells[which], screen.cells, sizeof shownCells[which]);
        changed = true;
    }
    return changed;
}

// The canvas's place in the window: the largest integer scale that fits (at least 1), centred.
SDL_Rect picturePlace(void) {
    int width, height;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    int scale = SDL_min(width / canvas.width, height / canvas.height);
    if (scale < 1) scale = 1;
    return {(width - canvas.width * scale) / 2, (height - canvas.height * scale) / 2,
            canvas.width * scale, canvas.height * scale};
}

void drawPicture(void) {
    renderScreens(canvas, consoleScreen(GFX_TOP), consoleScreen(GFX_BOTTOM), pixels.data());
    SDL_UpdateTexture(texture, nullptr, pixels.data(), canvas.width * 4);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect place = picturePlace();
    SDL_RenderCopy(renderer, texture, nullptr, &place);
}

bool makeTexture(std::string& reason) {
    if (texture) SDL_DestroyTexture(texture);
    canvas = renderCanvas(layout, singleShown);
    pixels.assign((size_t)canvas.width * canvas.height, 0);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                canvas.width, canvas.height);
    if (!texture) reason = SDL_GetError();
    stale = true;
    return texture != nullptr;
}

} // namespace

bool presenterOpen(Layout chosen, int scale, std::string& reason) {
    layout = chosen;
    singleShown = GFX_TOP;
    fullscreen = false;
    canvas = renderCanvas(layout, singleShown);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    window = SDL_CreateWindow("pocketbf", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              canvas.width * scale, canvas.height * scale,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!window || !renderer) {
        reason = SDL_GetError();
        presenterClose();
        return false;
    }
    SDL_SetWindowMinimumSize(window, canvas.width, canvas.height);
    memset(shownCells, 0, sizeof shownCells);
    if (makeTexture(reason)) return true;
    presenterClose();
    return false;
}

void presenterClose(void) {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
}

void presenterEvent(const SDL_Event& event) {
    if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET)
        stale = true;
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN: stale = true; break;
    default: break;
    }
}

void presenterShow(void) {
    if (!renderer) return;
    if (!cellsChanged() && !stale) return;
    stale = false;
    drawPicture();
    SDL_RenderPresent(renderer);
}

void presenterSwapScreens(void) {
    if (layout != Layout::Single) return;
    singleShown = singleShown == GFX_TOP ? GFX_BOTTOM : GFX_TOP;
    canvas = renderCanvas(layout, singleShown);
    stale = true;
}

void presenterToggleFullscreen(void) {
    fullscreen = !fullscreen;
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    stale = true;
}

bool presenterScreenshot(const char* path, std::string& reason) {
    drawPicture();
    SDL_Rect place = picturePlace();
    std::vector<uint32_t> shot((size_t)place.w * place.h);
    bool read = SDL_RenderReadPixels(renderer, &place, SDL_PIXELFORMAT_RGB888, shot.data(),
                                     place.w * 4) == 0;
    SDL_RenderPresent(renderer);
    if (!read) {
        reason = SDL_GetError();
        return false;
    }
    for (uint32_t& pixel : shot)
        pixel &= 0xFFFFFF;
    return pngWrite(path, shot.data(), place.w, place.h, reason);
}

SDL_Rect presenterPicturePlace(void) {
    return picturePlace();
}

SDL_Window* presenterWindow(void) {
    return window;
}
