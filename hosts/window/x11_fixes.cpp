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

#ifdef SDL_VIDEO_DRIVER_X11
Window watchedWindow = None;
void (*whenGone)(void) = nullptr;
XErrorHandler otherErrors = nullptr; // SDL's, for errors that are not about the window

int connectionBroken(Display*) {
    whenGone();
    return 0;
}

// A request about the window once it is gone fails with BadWindow or BadDrawable naming it.
int protocolError(Display* display, XErrorEvent* error) {
    bool aboutAWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (aboutAWindow && error->resourceid == watchedWindow) whenGone();
    return otherErrors ? otherErrors(display, error) : 0;
}

// SDL passes the X server's events on (SDL_SYSWMEVENT) before it takes them itself: a destroyed
// window says so even while nothing is asked of it (hidden, the program suspended). The events
// go no further.
int destroyedWindow(void*, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT) return 1;
    const SDL_SysWMmsg& message = *event->syswm.msg;
    if (message.subsystem == SDL_SYSWM_X11 && message.msg.x11.event.type == DestroyNotify &&
        message.msg.x11.event.xdestroywindow.window == watchedWindow)
        whenGone();
    return 0;
}
#endif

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

void windowWatchDisplay(SDL_Window* window, void (*gone)(void)) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watchedWindow = info.info.x11.window;
    whenGone = gone;
    XSetIOErrorHandler(connectionBroken);
    XErrorHandler previous = XSetErrorHandler(protocolError);
    if (previous != protocolError) otherErrors = previous;
    SDL_SetEventFilter(destroyedWindow, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
    (void)window;
    (void)gone;
#endif
}
