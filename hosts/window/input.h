// The window's buttons, as one ordered queue of what the user did (hosts/session/input_queue):
// keys and gamepad buttons go down and up as presses and releases, each on a key of its own;
// command characters typed as text are taps; a paste (Ctrl+V, or a file dropped on the window)
// is pasted taps, typed only while an editor shows and only as far as the code buffer has room.
#pragma once

#include <SDL.h>
#include <stddef.h>

#include <string>

#include "platform/handheld.h"

// Nothing held, nothing queued, no notice, no gamepad open.
void inputReset(void);
// Closes the open gamepads.
void inputClose(void);

// Takes key, text, file-drop, focus and gamepad events; other events are left alone.
void inputEvent(const SDL_Event& event);

// The text that the key just pressed types taps nothing (the key was taken for something else).
void inputIgnoreText(void);

// Pastes the command characters of text (other characters are skipped), as a paste may.
void inputPaste(const char* text);

// The buttons held during the frame that begins. Call it once per frame.
u32 inputFrameButtons(void);

// Nothing held, nothing queued, and the last frame held nothing.
bool inputIdle(void);

// Pasted commands still to be typed.
size_t inputPasting(void);

// Whether the stop key (Escape unless the key map moves it) went down since the last call.
bool inputTakeEscape(void);
// The same, leaving it to be taken.
bool inputStopPending(void);

// A word for the status line about the last paste or key command; it lasts until the next press.
const std::string& inputNotice(void);
void inputSetNotice(const std::string& notice);
