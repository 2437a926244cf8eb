// The window's buttons: the real held state of keys and gamepads, kept from SDL's events, plus
// taps: command characters typed as text or pasted become one frame with the button that stores
// the command, then one frame without it, so that every tap counts as a press of its own.
#pragma once

#include <SDL.h>

#include "platform/handheld.h"

// Nothing held, no taps queued, no gamepad open.
void inputReset(void);
// Closes the open gamepads.
void inputClose(void);

// Takes key, text and gamepad events; other events are left alone. Ctrl+V pastes.
void inputEvent(const SDL_Event& event);

// Queues a tap for each command character of text; other characters are skipped.
void inputQueueText(const char* text);

// The buttons of a new frame: what is held now, and the next tap when this frame has one.
// Call it once per frame: each call moves the taps on by one frame.
u32 inputFrameButtons(void);

// Taps queued and not yet given to a frame.
int inputPendingTaps(void);

// Whether the stop key (Escape unless the key map moves it) went down since the last call.
bool inputTakeEscape(void);
