// The window's events as the session's input (hosts/session/input): keys and gamepad buttons go
// down and up as presses and releases, each on a key of its own; command characters typed as
// text are taps; a paste (Ctrl+V, or a file dropped on the window) is pasted taps; the stop key
// and the keys of time control go to the driver.
#pragma once

#include <SDL.h>

// The input empty (nothing held, nothing queued, no notice) and no gamepad open.
void windowInputReset(void);
// Closes the open gamepads.
void windowInputClose(void);

// Takes key, text, file-drop, focus and gamepad events; other events are left alone.
void windowInputEvent(const SDL_Event& event);

// The text that the key just pressed types taps nothing (the key was taken for something else).
void windowInputIgnoreText(void);
