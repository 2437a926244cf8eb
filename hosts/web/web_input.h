// The page's events as the session's input (hosts/session/input): keys, touch buttons and
// gamepad buttons go down and up as presses and releases, each of its own; command characters
// typed are taps; a paste (the browser's, or a .b file loaded) is pasted taps.
#pragma once

#include <stdint.h>

#include "hosts/web/web_keys.h"

enum { WEB_MAX_PADS = 4, WEB_TOUCH_BUTTONS = 16 };

// The input empty and no gamepad button held.
void webInputReset(void);

// What a key that went down is to the program.
struct KeyTaken {
    HostCommand command; // the command it gives (None for none)
    bool taken;          // it holds buttons, types a command or gives a command; else the browser's
};

// A key went down: its buttons are pressed, or the character it types (key, as
// KeyboardEvent.key has it) tapped when it is a command's (a repeat does neither).
KeyTaken webInputKeyDown(const char* code, const char* key, int mods, bool repeat);
void webInputKeyUp(const char* code);

// On-screen button `index` (the buttons in script order: A B X Y L R START SELECT UP DOWN LEFT
// RIGHT) went down or up.
void webInputTouch(int index, bool down);

// Gamepad `pad`'s buttons now (webPadButtons); its changes are presses and releases. False when
// nothing changed.
bool webInputPad(int pad, uint32_t buttons);
