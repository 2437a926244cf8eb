// The window and what it shows: both screens laid out on a canvas, drawn at an integer scale,
// centred, nearest-neighbour, whatever size the window has; around them the canvas's margin
// colour, under them the status line and beside them the inspector while it shows. The picture
// is drawn again only when a screen's visible cells or the text changed or the window needs it,
// so an idle program draws nothing. The window always fits its display's usable area,
// its frame included.
#pragma once

#include <SDL.h>

#include <string>

#include "hosts/render/window_canvas.h"

// Where the window is and how it shows the screens: what a session keeps for the next one.
struct WindowState {
    Layout layout = Layout::Stacked;
    int scale = 2;             // the picture's pixels per screen pixel, out of fullscreen
    int width = 0, height = 0; // the window's size out of fullscreen; 0: the canvas times scale
    bool placed = false;       // x and y hold where the window's top-left corner goes
    int x = 0, y = 0;
    bool fullscreen = false;

    bool operator==(const WindowState&) const = default;
};

// Opens the window as wanted, with the scale lowered where the window would not fit the display
// (notice then says so in a line); a place where the window would not lie wholly on a display is
// left for a centred one.
bool presenterOpen(const WindowState& wanted, std::string& notice, std::string& reason);
void presenterClose(void);

// The window as it is now.
WindowState presenterState(void);

// Takes the window's events (size, place, exposure); others are left alone.
void presenterEvent(const SDL_Event& event);

// Shows the screens' present cells and text if either changed since the last time, or the window
// needs it; false when nothing was drawn.
bool presenterShow(const WindowText& text = WindowText{});

// The single layout's other screen; nothing in the other layouts.
void presenterSwapScreens(void);
void presenterToggleFullscreen(void);
// Stacked, then side by side, then one screen at a time, then stacked again.
void presenterCycleLayout(void);
// One scale up (step 1) or down (-1): the window takes the new size, within the display; in
// fullscreen the picture grows or shrinks inside the screen.
void presenterChangeScale(int step);
// The inspector's panel beside the screens on and off: the window grows or shrinks by its width.
void presenterToggleInspector(void);
bool presenterInspectorShown(void);
// The panel's rows (0 when it does not show) and the status line's columns.
int presenterPanelRows(void);
int presenterStatusColumns(void);
// The legend's room over the screens, in cells, its margin left out.
int presenterLegendColumns(void);
int presenterLegendRows(void);

void presenterSetTitle(const char* title);

// Writes what the window shows (the canvas at its present scale) as a PNG.
bool presenterScreenshot(const char* path, std::string& reason);

// Where the canvas lies in the window's drawable pixels.
SDL_Rect presenterPicturePlace(void);

SDL_Window* presenterWindow(void);
