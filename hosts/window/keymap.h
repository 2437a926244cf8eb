// Which button each physical key, typed command character and gamepad control stands for.
#pragma once

#include <SDL.h>

#include "platform/handheld.h"

// The button a physical key holds: A on A, B on S, X on Z, Y on X, L on Q, R on W, Start on M,
// Select on N, the d-pad on T F G H, the circle pad on the arrow keys; Enter is Start as well and
// Backspace is L. 0 for any other key.
u32 keymapKey(SDL_Scancode key);

// A gamepad button by its position: right A, bottom B, top X, left Y, as on the handheld;
// the shoulders L and R, Start, Back as Select, the d-pad. 0 for the others.
u32 keymapPadButton(SDL_GameControllerButton button);

// The circle pad's directions for the left stick's axes (-32768 to 32767, y grows downwards):
// a direction counts past half of the stick's travel.
u32 keymapStick(int x, int y);
