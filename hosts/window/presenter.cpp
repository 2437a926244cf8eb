#include "hosts/window/presenter.h"

#include <string.h>

#include <vector>

#include "hosts/render/glyphs.h"
#include "hosts/render/icon.h"
#include "hosts/render/png_write.h"
#include "hosts/render/window_canvas.h"
#include "hosts/session/session.h"
#include "hosts/window/window_size.h"
#include "hosts/window/x11_fixes.h"

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
Layout layout = Layout::Stacked;
gfxScreen_t singleShown = GFX_TOP;
WindowCanvas canvas;
bool inspectorShown = false;
WindowText shownText; // the status line, legend and panel as last drawn
std::vector<uint32_t> pixels;
bool fullscreen = false;
int fullscreenScale = 0;   // in fullscreen, the scale the user chose; 0: the largest that fits
SDL_Rect windowed;         // the window's place and size out of fullscreen
int userScale = 2;         // the scale the user chose; the display's room may lower the one shown
bool userSized = false;    // the window has a size the user gave it, not the one the choice gives
bool refitOnLeave = false; // the layout or the panel changed in fullscreen
SizePixels asked = {0, 0}; // the size the window was last given
bool stale = true;         // the window must be drawn again even if no cell changed

// The visible rows of both screens as last shown.
u8 shownCells[2][SCREEN_ROWS][SCREEN_MAX_COLUMNS];

// What the window manager draws around the window.
struct Frame {
    int top, left, bottom, right;
};

bool textChanged(const WindowText& text) {
    if (text.status == shownText.status && text.legend == shownText.legend &&
        text.inspector == shownText.inspector)
        return false;
    shownText = text;
    return true;
}

bool cellsChanged(void) {
    bool changed = false;
    for (int which = 0; which < 2; which++) {
        const Screen& screen = sessionScreen((gfxScreen_t)which);
        if (memcmp(shownCells[which], screen.cells, sizeof shownCells[which]) == 0) continue;
        memcpy(shownCells[which], screen.cells, sizeof shownCells[which]);
        changed = true;
    }
    return changed;
}

// The largest integer scale at which the canvas fits width by height pixels (at least 1).
int scaleFitting(int width, int height) {
    return SDL_max(1, SDL_min(width / canvas.width, height / canvas.height));
}

// The canvas's place in the window: the largest integer scale that fits (in fullscreen no larger
// than the one chosen there), centred.
SDL_Rect picturePlace(void) {
    int width, height;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    int scale = scaleFitting(width, height);
    if (fullscreen && fullscreenScale) scale = SDL_min(scale, fullscreenScale);
    return {(width - canvas.width * scale) / 2, (height - canvas.height * scale) / 2,
            canvas.width * scale, canvas.height * scale};
}

void drawPicture(void) {
    renderWindow(canvas, sessionScreen(GFX_TOP), sessionScreen(GFX_BOTTOM), shownText,
                 pixels.data());
    SDL_UpdateTexture(texture, nullptr, pixels.data(), canvas.width * 4);
    // Around the canvas, the canvas's own margin colour: one colour outside both screens.
    SDL_SetRenderDrawColor(renderer, RENDER_MARGIN >> 16 & 0xFF, RENDER_MARGIN >> 8 & 0xFF,
                           RENDER_MARGIN & 0xFF, 255);
    SDL_RenderSetViewport(renderer, nullptr); // the whole window, whatever size SDL last saw
    SDL_RenderClear(renderer);
    SDL_Rect place = picturePlace();
    SDL_RenderCopy(renderer, texture, nullptr, &place);
}

bool makeTexture(std::string& reason) {
    if (texture) SDL_DestroyTexture(texture);
    canvas = windowCanvas(layout, singleShown, inspectorShown);
    pixels.assign((size_t)canvas.width * canvas.height, 0);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                canvas.width, canvas.height);
    if (!texture) reason = SDL_GetError();
    stale = true;
    return texture != nullptr;
}

Frame windowFrame(void) {
    Frame frame = {};
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right))
        frame = {};
    return frame;
}

SDL_Rect usableArea(int display) {
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(display, &area) && SDL_GetDisplayBounds(display, &area))
        area = {0, 0, 1 << 15, 1 << 15}; // a display that says nothing of its size
    return area;
}

int windowDisplay(void) {
    int display = SDL_GetWindowDisplayIndex(window);
    return display < 0 ? 0 : display;
}

// The largest scale at which the window and its frame fit area.
int largestScale(const SDL_Rect& area, const Frame& frame) {
    return scaleFitting(area.w - frame.left - frame.right, area.h - frame.top - frame.bottom);
}

bool fitsIn(const SDL_Rect& area, const Frame& frame, int x, int y, int width, int height) {
    return x - frame.left >= area.x && y - frame.top >= area.y &&
           x + width + frame.right <= area.x + area.w &&
           y + height + frame.bottom <= area.y + area.h;
}

// The display on which the window, placed at (x, y), lies wholly; -1 for none.
int displayHolding(const Frame& frame, int x, int y, int width, int height) {
    for (int display = 0; display < SDL_GetNumVideoDisplays(); display++)
        if (fitsIn(usableArea(display), frame, x, y, width, height)) return display;
    return -1;
}

// Moves the window as little as needed for it and its frame to lie in its display's usable area.
void keepOnDisplay(int width, int height) {
    SDL_Rect area = usableArea(windowDisplay());
    Frame frame = windowFrame();
    int x, y;
    windowPlace(window, x, y);
    int newX = SDL_max(area.x + frame.left, SDL_min(x, area.x + area.w - frame.right - width));
    int newY = SDL_max(area.y + frame.top, SDL_min(y, area.y + area.h - frame.bottom - height));
    if (newX != x || newY != y) SDL_SetWindowPosition(window, newX, newY);
    windowed = {newX, newY, width, height};
}

// Where the window goes (the part inside its frame): as wanted, within a display.
SDL_Rect placement(const WindowState& wanted, const Frame& frame) {
    int width = wanted.width, height = wanted.height;
    int display = wanted.placed ? displayHolding(frame, wanted.x, wanted.y, width, height) : -1;
    SDL_Rect area = usableArea(display >= 0 ? display : window ? windowDisplay() : 0);
    int scale = SDL_min(wanted.scale, largestScale(area, frame));
    if (!width || !fitsIn(area, frame, area.x + frame.left, area.y + frame.top, width, height)) {
        width = canvas.width * scale;
        height = canvas.height * scale;
        display = -1;
    }
    if (display >= 0) return {wanted.x, wanted.y, width, height};
    return {area.x + frame.left + (area.w - frame.left - frame.right - width) / 2,
            area.y + frame.top + (area.h - frame.top - frame.bottom - height) / 2, width, height};
}

SizeChoice choiceNow(bool panel) {
    return {layout, singleShown, panel, userScale};
}

// The room the window and its frame have on its display.
SizePixels roomNow(void) {
    SDL_Rect area = usableArea(windowDisplay());
    Frame frame = windowFrame();
    return {area.w - frame.left - frame.right, area.h - frame.top - frame.bottom};
}

// The window takes the size of the user's choice, within its display.
void fitWindow(void) {
    asked = windowSizeOf(choiceNow(inspectorShown), roomNow());
    userSized = false;
    SDL_SetWindowSize(window, asked.width, asked.height);
    keepOnDisplay(asked.width, asked.height);
}

// The program's icon, drawn at the size window managers use most (they scale it for the rest).
void setIcon(void) {
    const int size = 64;
    std::vector<uint32_t> icon((size_t)size * size);
    iconDraw(size, icon.data());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), size, size, 32, size * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return; // the window goes without an icon
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// The window manager's frame, once it has told it (a quarter of a second at most: without a
// window manager there is no frame to wait for). Drivers that know of no frame give none at once.
Frame frameOnceKnown(void) {
    int top, left, bottom, right;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) < 0) return Frame{};
    for (int waited = 0; waited < 250; waited += 10) {
        SDL_PumpEvents();
        Frame frame = windowFrame();
        if (frame.top || frame.left || frame.bottom || frame.right) return frame;
        SDL_Delay(10);
    }
    return Frame{};
}

} // namespace

bool presenterOpen(const WindowState& wanted, std::string& notice, std::string& reason) {
    layout = wanted.layout;
    singleShown = GFX_TOP;
    userScale = wanted.scale;
    refitOnLeave = false;
    fullscreen = false;
    fullscreenScale = 0;
    inspectorShown = false;
    shownText = WindowText{};
    canvas = windowCanvas(layout, singleShown, inspectorShown);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Made at its size and place: window managers place a new window where it asks to be.
    windowed = placement(wanted, Frame{});
    window = SDL_CreateWindow("pocketbf", windowed.x, windowed.y, windowed.w, windowed.h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // The renderer may make the window anew (for OpenGL): before the window is put in place.
    if (window) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!window || !renderer) {
        reason = SDL_GetError();
        presenterClose();
        return false;
    }
    SDL_SetWindowMinimumSize(window, canvas.width, canvas.height);
    setIcon();
    // The window manager's frame is known once the window shows. It put the frame where the
    // window asked to be; the window goes there itself (a move counts the frame), smaller where
    // the frame would not fit beside it.
    SDL_Rect framed = placement(wanted, frameOnceKnown());
    if (framed.w != windowed.w || framed.h != windowed.h)
        SDL_SetWindowSize(window, framed.w, framed.h);
    SDL_SetWindowPosition(window, framed.x, framed.y);
    windowed = framed;
    asked = {framed.w, framed.h};
    userSized = wanted.width > 0 && !(asked == windowSizeOf(choiceNow(false), roomNow()));
    int scale = scaleFitting(windowed.w, windowed.h);
    if (!wanted.width && scale < wanted.scale)
        notice = "scale " + std::to_string(wanted.scale) +
                 " does not fit the display: the window " + "opens at scale " +
                 std::to_string(scale);
    if (wanted.fullscreen) presenterToggleFullscreen();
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

WindowState presenterState(void) {
    WindowState state;
    state.layout = layout;
    state.scale = userScale;
    // The size of the picture the user chose, without the panel.
    SizePixels size = windowSizeOf(choiceNow(false), roomNow());
    if (userSized) {
        int panel = canvas.panelColumns * GLYPH_SIZE * scaleFitting(windowed.w, windowed.h);
        size = {windowed.w - panel, windowed.h};
    }
    state.width = size.width;
    state.height = size.height;
    state.placed = true;
    state.x = windowed.x;
    state.y = windowed.y;
    state.fullscreen = fullscreen;
    return state;
}

namespace {

// A size other than the one the window was given is the user's (a window manager's resize): the
// picture's scale in it is the user's scale from then on.
void userResized(void) {
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    if (SizePixels{windowed.w, windowed.h} == asked) return;
    userSized = true;
    userScale = scaleFitting(windowed.w, windowed.h);
}

} // namespace

void presenterEvent(const SDL_Event& event) {
    if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET)
        stale = true;
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_MOVED:
        if (!fullscreen) windowPlace(window, windowed.x, windowed.y);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (!fullscreen) userResized();
        stale = true;
        break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: // another display's room: the user's scale may fit now
        if (!fullscreen && !userSized) fitWindow();
        stale = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN: stale = true; break;
    default: break;
    }
}

bool presenterShow(const WindowText& text) {
    if (!renderer) return false;
    bool cells = cellsChanged();
    if (!textChanged(text) && !cells && !stale) return false;
    stale = false;
    drawPicture();
    SDL_RenderPresent(renderer);
    return true;
}

void presenterSwapScreens(void) {
    if (layout != Layout::Single) return;
    singleShown = singleShown == GFX_TOP ? GFX_BOTTOM : GFX_TOP;
    canvas = windowCanvas(layout, singleShown, inspectorShown);
    stale = true;
}

void presenterToggleFullscreen(void) {
    fullscreen = !fullscreen;
    fullscreenScale = 0;
    SDL_Rect before = windowed;
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullscreen) {
        // Back to the window as it was, also where SDL or the window manager leaves it full size;
        // at the size of the layout and panel now in force where they changed meanwhile.
        SDL_SetWindowSize(window, before.w, before.h);
        SDL_SetWindowPosition(window, before.x, before.y);
        windowed = before;
        if (refitOnLeave || !userSized) fitWindow();
        refitOnLeave = false;
    }
    stale = true;
}

// The canvas changed its size: the window takes it at the user's scale (in fullscreen, once it
// leaves fullscreen).
void newCanvas(void) {
    std::string reason;
    if (!makeTexture(reason)) return;
    SDL_SetWindowMinimumSize(window, canvas.width, canvas.height);
    if (fullscreen)
        refitOnLeave = true;
    else
        fitWindow();
}

void presenterCycleLayout(void) {
    layout = layout == Layout::Stacked ? Layout::Side
             : layout == Layout::Side  ? Layout::Single
                                       : Layout::Stacked;
    singleShown = GFX_TOP;
    newCanvas();
}

void presenterToggleInspector(void) {
    inspectorShown = !inspectorShown;
    newCanvas();
}

bool presenterInspectorShown(void) {
    return inspectorShown;
}

int presenterPanelRows(void) {
    return windowPanelRows(canvas);
}

int presenterStatusColumns(void) {
    return windowStatusColumns(canvas);
}

void presenterChangeScale(int step) {
    SDL_Rect place = picturePlace();
    int scale = place.w / canvas.width + step;
    if (fullscreen) {
        int width, height;
        SDL_GetRendererOutputSize(renderer, &width, &height);
        fullscreenScale = SDL_max(1, SDL_min(scale, scaleFitting(width, height)));
        stale = true;
        return;
    }
    userScale = windowSizeStep(choiceNow(inspectorShown), roomNow(), step);
    fitWindow();
}

int presenterLegendColumns(void) {
    return canvas.screens.width / GLYPH_SIZE - 1;
}

int presenterLegendRows(void) {
    return canvas.screens.height / GLYPH_SIZE;
}

void presenterSetTitle(const char* title) {
    if (window) windowSetTitle(window, title);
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
