// The page's buttons, as one ordered queue of what the user did (hosts/shared/input_queue): keys,
// touch buttons and gamepad buttons go down and up as presses and releases, each of its own;
// command characters typed are taps; a paste (the browser's, or a .b file loaded) is pasted taps,
// typed only while an editor shows and only as far as the code buffer has room.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "hosts/web/web_keys.h"

enum { WEB_MAX_PADS = 4, WEB_TOUCH_BUTTONS = 16 };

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

// The page lost the focus: every key held is let go.
void webInputBlur(void);

// On-screen button `index` (the buttons in script order: A B X Y L R START SELECT UP DOWN LEFT
// RIGHT) went down or up.
void webInputTouch(int index, bool down);

// Gamepad `pad`'s buttons now (webPadButtons); its changes are presses and releases.
void webInputPad(int pad, uint32_t buttons);

// Pastes the command characters of text (other characters are skipped), as a paste may.
void webInputPaste(const char* text);

// The stop key: a run stops at its next poll (webInputTakeStop), a paste at once.
void webInputStop(void);
bool webInputTakeStop(void);
bool webInputStopPending(void);

uint32_t webInputFrameButtons(void);
bool webInputIdle(void);
size_t webInputPasting(void);

// A word for the status line about the last paste or command; it lasts until the next press.
const std::string& webInputNotice(void);
void webInputSetNotice(const std::string& notice);
