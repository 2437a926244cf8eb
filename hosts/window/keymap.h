// Which button each physical key, typed command character and gamepad control stands for, and
// which keys give the window's own commands (stop a run, paste, fullscreen, ...). The keys are a
// map the user may change (the settings file's [keys] section); gamepads count by position.
#pragma once

#include <SDL.h>

#include <string>

#include "hosts/base/key_table.h"
#include "hosts/session/driver.h"
#include "platform/handheld.h"

enum {
    KEYMAP_ENTRIES = 40,       // the sixteen buttons, then the 24 commands: the key table's
                               // rows with window keys, in its order
    KEYMAP_FIRST_COMMAND = 16, // the first command's entry: stop
    KEYMAP_STOP = 16,
    KEYMAP_KEYS = 24,  // the key legend's entry
    KEYMAP_PAUSE = 28, // pause and go on
    KEYMAP_STEP = 29,
    KEYMAP_STEP_BACK = 30,
    KEYMAP_REWIND = 31,
    KEYMAP_UNTIL_OUTPUT = 32,
    KEYMAP_MAX_KEYS = 4, // keys one entry may have
};

// A key with the modifiers it needs (KMOD_CTRL, KMOD_ALT, KMOD_SHIFT; buttons take none).
struct KeyChord {
    SDL_Scancode code;
    Uint16 mods;
};

struct KeyBinding {
    int count;
    KeyChord keys[KEYMAP_MAX_KEYS];
};

// Entry K's keys: entries 0 to 15 are the buttons in script order (A B X Y L R START SELECT UP
// DOWN LEFT RIGHT CUP CDOWN CLEFT CRIGHT), then stop, paste, fullscreen, screenshot, swap, layout,
// bigger, smaller, keys, inspector, keep, copy, pause, step, step-back, rewind, until-output,
// slower, quit, mark-left, mark-right, breakpoint, step-out, watch.
struct KeyMap {
    KeyBinding entries[KEYMAP_ENTRIES];
};

// The key table's window keys (hosts/base/key_table.h).
KeyMap keymapDefaults(void);

// The key table's row of an entry.
const KeyRow& keymapRow(int entry);

// The entry of a name as the settings file writes it (A, START, CUP, stop, bigger; any case), or
// -1.
int keymapEntry(const char* name);
const char* keymapEntryName(int entry);

// Reads an entry's keys: SDL key names joined by commas ("M, Return, Keypad Enter"), a command's
// keys may start with Ctrl+, Alt+ or Shift+ ("Ctrl+V"). False, with what is wrong, on a bad list.
bool keymapParseKeys(int entry, const char* text, KeyBinding& binding, std::string& error);
std::string keymapKeysText(const KeyBinding& binding);
// A place as the settings file names it (SDL's name, or Comma and Semicolon).
std::string keymapPlaceName(SDL_Scancode code);
// A binding's keys with their modifiers, each key named by `name`.
std::string keymapKeysNamed(const KeyBinding& binding, std::string (*name)(SDL_Scancode));

// A key as the user sees it on the keyboard layout in force (keys are bound by place, and the
// settings file names them by their places on a US keyboard): the key's name under the layout
// ("Q" for the key in US A's place on a French keyboard), "Comma" and "Semicolon" for those
// characters, and the place's name where the layout gives the key no name the window's font can
// show. keymapLabelOf names `code` as though the layout gave it `key`.
std::string keymapKeyLabel(SDL_Scancode code);
std::string keymapLabelOf(SDL_Scancode code, SDL_Keycode key);
// A binding's keys so named, with their modifiers ("Ctrl+V, F3").
std::string keymapKeysLabel(const KeyBinding& binding);

// An entry's keys as the status line and the title name them, under the layout in force: Escape
// is "Esc".
std::string keymapStatusName(const KeyMap& map, int entry);

// The keys the status line names under the map: for stopping a run, the key legend, going on
// after a pause and a step.
DriverKeys keymapStatusKeys(const KeyMap& map);

// The first key that two entries share: false when there is none.
bool keymapConflict(const KeyMap& map, int& first, int& second, std::string& key);

// The map as a [keys] section, one "NAME = KEYS" line an entry, the keys by their places.
std::string keymapText(const KeyMap& map);

// The map that keymapKey and keymapHostKey read (the defaults until this is called).
void keymapUse(const KeyMap& map);

const KeyMap& keymapInForce(void);

// The buttons a physical key holds under the map in force; 0 for none.
u32 keymapKey(SDL_Scancode key);

// The command a key press gives under the map in force (Shift is ignored unless the key asks for
// it, so Ctrl+= is also Ctrl+Shift+=, the plus sign).
HostCommand keymapHostKey(const SDL_Keysym& key);

// A gamepad button by its position: right A, bottom B, top X, left Y, as on the handheld;
// the shoulders L and R, Start, Back as Select, the d-pad. 0 for the others.
u32 keymapPadButton(SDL_GameControllerButton button);

// The circle pad's directions for the left stick's axes (-32768 to 32767, y grows downwards):
// a direction counts past half of the stick's travel.
u32 keymapStick(int x, int y);
