// The window's title, in UTF-8 wherever the window system takes it.
#pragma once

#include <SDL.h>

// Sets window's title. On X11 the UTF-8 title (_NET_WM_NAME) is written directly: SDL passes it
// through the C locale's character set, which drops it when it is not ASCII.
void titleSet(SDL_Window* window, const char* title);
