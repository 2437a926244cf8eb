// Where SDL falls short on X11: the UTF-8 title, and the window's place under a window manager
// that puts a frame around it (SDL counts the frame into the place it reports). Elsewhere these
// are SDL's own calls.
#pragma once

#include <SDL.h>

// Sets window's title. On X11 the UTF-8 title (_NET_WM_NAME) is written directly: SDL passes it
// through the C locale's character set, which drops it when it is not ASCII.
void windowSetTitle(SDL_Window* window, const char* title);

// Where the window's top-left pixel is on the screen (inside the frame): what
// SDL_SetWindowPosition takes.
void windowPlace(SDL_Window* window, int& x, int& y);
