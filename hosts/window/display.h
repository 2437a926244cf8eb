// Whether the window has a real display: SDL's x11 or wayland driver on the display that DISPLAY
// or WAYLAND_DISPLAY names, or the driver the user names in SDL_VIDEODRIVER. Never SDL's fallback
// drivers that show nothing (offscreen, KMSDRM without a screen). The display is tried in a child
// process, so that a display that never answers costs a bounded wait and what the libraries print
// while they try stays off the user's terminal.
#pragma once

#include <string>

struct DisplayFound {
    bool found;
    std::string driver; // the SDL video driver to start, when found
    std::string reason; // why there is no window, when not: one line
};

// Tries the display once per process; later calls give the first answer.
const DisplayFound& displayFind(void);

// Runs SDL's start-up with its standard error held back: what it printed is returned in `said`
// (empty when it printed nothing), to show only if the start failed.
bool displayStartQuietly(bool (*start)(void* data), void* data, std::string& said);
