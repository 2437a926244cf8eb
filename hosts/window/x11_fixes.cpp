#include "hosts/window/x11_fixes.h"

#include <SDL_syswm.h>
#include <string.h>

#include <string>

namespace {

// The title in ASCII for window managers that read only WM_NAME: a dash for the em dash.
std::string asciiTitle(const char* title) {
    const char dash[] = "\u2014";
    std::string ascii;
    for (const char* c = title; *c;) {
        bool isDash = !strncmp(c, dash, strlen(dash));
        ascii += isDash ? '-' : *c;
        c += isDash ? strlen(dash) : 1;
    }
    return ascii;
}

} // namespace

void windowSetTitle(SDL_Window* window, const char* title) {
    SDL_SetWindowTitle(window, asciiTitle(title).c_str());
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, info.info.x11.window, name, utf8, 8, PropModeReplace,
                    (const unsigned char*)title, (int)strlen(title));
    XFlush(display);
#endif
}

void windowPlace(SDL_Window* window, int& x, int& y) {
    SDL_GetWindowPosition(window, &x, &y);
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    Window child;
    XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0, &x, &y,
                          &child);
#endif
}
