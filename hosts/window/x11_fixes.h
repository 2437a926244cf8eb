// Where SDL falls short on X11: the UTF-8 title, the window's place under a window manager that
// puts a frame around it (SDL counts the frame into the place it reports), and the display going
// away (where Xlib ends the process itself). Elsewhere these are SDL's own calls, or nothing.
#pragma once

#include <SDL.h>

// Sets window's title. On X11 the UTF-8 title (_NET_WM_NAME) is written directly: SDL passes it
// through the C locale's character set, which drops it when it is not ASCII.
void windowSetTitle(SDL_Window* window, const char* title);

// Where the window's top-left pixel is on the screen (inside the frame): what
// SDL_SetWindowPosition takes.
void windowPlace(SDL_Window* window, int& x, int& y);

// From now on the display going away under window calls gone: the X server gone or the connection
// to it broken, or the window destroyed by another client (xdotool windowclose). Xlib would print
// its error and end the process; SDL cannot go on without the window. gone is called inside Xlib,
// on the thread that found it, where nothing may be asked of the display, and must end the
// process itself. Nothing on other drivers.
void windowWatchDisplay(SDL_Window* window, void (*gone)(void));
