// The window and what it shows: both screens laid out on a canvas, drawn at an integer scale,
// centred, nearest-neighbour, whatever size the window has. The picture is drawn again only
// when a screen's visible cells changed or the window needs it, so an idle program draws nothing.
#pragma once

#include <SDL.h>

#include <string>

#include "hosts/render/render.h"

bool presenterOpen(Layout layout, int scale, std::string& reason);
void presenterClose(void);

// Takes the window's events (size, exposure); others are left alone.
void presenterEvent(const SDL_Event& event);

// Shows the screens' present cells if they changed since the last time.
void presenterShow(void);

// The single layout's other screen; nothing in the other layouts.
void presenterSwapScreens(void);
void presenterToggleFullscreen(void);

// Writes what the window shows (the canvas at its present scale) as a PNG.
bool presenterScreenshot(const char* path, std::string& reason);

// Where the canvas lies in the window's drawable pixels.
SDL_Rect presenterPicturePlace(void);

SDL_Window* presenterWindow(void);
