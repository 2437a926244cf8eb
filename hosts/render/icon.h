// The program's icon: the handheld's two screens on a rounded grey body, the top one showing the
// code "[+]" and the bottom one the run arrow, in the console font. One drawing for every size,
// for the desktop's icon files, the window's icon and the page's.
#pragma once

#include <stdint.h>

enum { ICON_SIZE_MAX = 1024 };

// The part of a maskable icon a launcher always shows, whatever shape it cuts: the circle of this
// radius, in units of the side, about the middle.
const double ICON_SAFE_RADIUS = 0.4;

// Draws the icon at size by size pixels (1 to ICON_SIZE_MAX) into pixels: size * size values, rows
// top to bottom without gaps, each 0xAARRGGBB. Alpha is in the high byte (0xFF opaque, 0 clear);
// the colour is not premultiplied by it (SDL_PIXELFORMAT_ARGB8888 on these values). Each pixel is
// the average of a grid of samples, so edges are smooth at sizes that do not divide the glyphs.
void iconDraw(int size, uint32_t* pixels);

// Draws the icon for launchers that cut icons to a shape of their own (a circle, a rounded
// square): the whole square opaque in background (0xRRGGBB), the icon smaller in the middle, so
// that all of it is inside the circle of ICON_SAFE_RADIUS.
void iconDrawMaskable(int size, uint32_t background, uint32_t* pixels);
