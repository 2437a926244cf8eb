/*
 * Reads key lists into chords, writes them back as text, and looks up what a pressed key, pad
 * button or stick position stands for. Entries below KEYMAP_FIRST_COMMAND are buttons, matched by
 * key alone; the rest are commands, matched with their modifiers. One shared map, replaced by
 * keymapUse, answers both keymapKey and keymapHostKey. keymapUse takes a map as it is: keys shared
 * by two entries are found by keymapConflict alone.
 */
#include "hosts/window/keymap.h"

#include <ctype.h>
#include <string.h>
#include <strings.h>

#include "hosts/base/words.h"
#include "hosts/script/script.h"
#include "hosts/window/key_names.h"

namespace {

// The two keys whose SDL names would read as a separator or a comment in the settings file.
struct KeyAlias {
    SDL_Scancode code;
    const char* name;
};
const KeyAlias aliases[] = {{SDL_SCANCODE_COMMA, "Comma"}, {SDL_SCANCODE_SEMICOLON, "Semicolon"}};

struct Modifier {
    const char* prefix;
    Uint16 mods;
};
// KMOD_CTRL and the others hold the bits of both the left and the right key, so a test with &
// accepts either side. chordText writes the prefixes in this order, whatever order was read.
const Modifier modifiers[] = {{"Ctrl+", KMOD_CTRL}, {"Alt+", KMOD_ALT}, {"Shift+", KMOD_SHIFT}};

// The key map in force, the defaults until one is used: made at its first use, since every start
// of the program links it in and most (a batch run, a script) never read it.
KeyMap& inForce(void) {
    static KeyMap map = keymapDefaults();
    return map;
}

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    // A blank text must end here: substr from npos would throw.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

SDL_Scancode scancodeNamed(const std::string& name) {
    for (const KeyAlias& alias : aliases)
        if (!strcasecmp(name.c_str(), alias.name)) return alias.code;
    return keyNamePlace(name.c_str());
}

} // namespace

std::string keymapPlaceName(SDL_Scancode code) {
    // The aliases come first, so that a comma is written as Comma: keymapParseKeys would split the
    // list at the bare character.
    for (const KeyAlias& alias : aliases)
        if (alias.code == code) return alias.name;
    return keyNameOf(code);
}

namespace {

// A chord's modifiers as the settings file writes them, then its key, named by `name`.
std::string chordText(const KeyChord& chord, std::string (*name)(SDL_Scancode)) {
    std::string text;
    for (const Modifier& modifier : modifiers)
        if (chord.mods & modifier.mods) text += modifier.prefix;
    return text + name(chord.code);
}

bool parseChord(int entry, std::string text, KeyChord& chord, std::string& error) {
    chord.mods = 0;
    // Goes round again after a round that stripped a prefix, so modifiers may come in any order:
    // Shift+Ctrl+V loses Shift+ in the first round and Ctrl+ in the second, and the third ends the
    // loop.
    for (bool more = true; more;) {
        more = false;
        for (const Modifier& modifier : modifiers) {
            size_t length = strlen(modifier.prefix);
            if (text.size() <= length || strncasecmp(text.c_str(), modifier.prefix, length) != 0)
                continue;
            chord.mods |= modifier.mods;
            text = trimmed(text.substr(length));
            more = true;
        }
    }
    chord.code = scancodeNamed(text);
    if (chord.code == SDL_SCANCODE_UNKNOWN) {
        error = "unknown key " + quotedWord(text);
        return false;
    }
    // A row without a command is a button, and keymapKey looks at the key alone, so a modifier
    // here would have no effect.
    if (chord.mods && keymapRow(entry).command == HostCommand::None) {
        error = std::string("button ") + keymapRow(entry).name +
                " takes a key without Ctrl, Alt or Shift";
        return false;
    }
    return true;
}

// Ctrl and Alt must be held just as the chord asks. Shift may be held beyond it, but a chord that
// names Shift needs it.
bool modsMatch(Uint16 wanted, Uint16 held) {
    bool ctrl = held & KMOD_CTRL, alt = held & KMOD_ALT, shift = held & KMOD_SHIFT;
    if (ctrl != (bool)(wanted & KMOD_CTRL) || alt != (bool)(wanted & KMOD_ALT)) return false;
    return shift || !(wanted & KMOD_SHIFT);
}

bool sameChord(const KeyChord& a, const KeyChord& b) {
    return a.code == b.code && a.mods == b.mods;
}

} // namespace

KeyMap keymapDefaults(void) {
    KeyMap map = {};
    std::string error;
    for (int entry = 0; entry < KEYMAP_ENTRIES; entry++)
        keymapParseKeys(entry, keymapRow(entry).window, map.entries[entry], error);
    return map;
}

// The entry must be from 0 to KEYMAP_ENTRIES - 1; the -1 of keymapEntry has to be caught before.
const KeyRow& keymapRow(int entry) {
    return keyRows()[(size_t)entry];
}

int keymapEntry(const char* name) {
    for (int entry = 0; entry < KEYMAP_ENTRIES; entry++)
        if (!strcasecmp(name, keymapRow(entry).name)) return entry;
    return -1;
}

const char* keymapEntryName(int entry) {
    return keymapRow(entry).name;
}

// The list is built in parsed and copied out at the end, so binding keeps its old keys on failure.
bool keymapParseKeys(int entry, const char* text, KeyBinding& binding, std::string& error) {
    KeyBinding parsed = {};
    std::string rest = text;
    while (true) {
        size_t comma = rest.find(',');
        std::string item = trimmed(rest.substr(0, comma));
        // Catches an empty text, a doubled comma and a trailing one, which leaves an empty rest
        // for one more round.
        if (item.empty()) {
            error = "a key name is missing";
            return false;
        }
        // Checked before parseChord writes, as parsed.keys has KEYMAP_MAX_KEYS places: a fifth key
        // is refused here at count 4.
        if (parsed.count == KEYMAP_MAX_KEYS) {
            error = "more than " + std::to_string(KEYMAP_MAX_KEYS) + " keys";
            return false;
        }
        if (!parseChord(entry, item, parsed.keys[parsed.count++], error)) return false;
        if (comma == std::string::npos) break;
        rest = rest.substr(comma + 1);
    }
    binding = parsed;
    return true;
}

std::string keymapKeysNamed(const KeyBinding& binding, std::string (*name)(SDL_Scancode)) {
    std::string text;
    for (int k = 0; k < binding.count; k++)
        text += (k ? ", " : "") + chordText(binding.keys[k], name);
    return text;
}

std::string keymapKeysText(const KeyBinding& binding) {
    return keymapKeysNamed(binding, keymapPlaceName);
}

// Pairs each entry with the later ones, so first is less than second and a key repeated within one
// entry is not reported. Without a shared key the outputs stay untouched.
bool keymapConflict(const KeyMap& map, int& first, int& second, std::string& key) {
    for (int a = 0; a < KEYMAP_ENTRIES; a++)
        for (int b = a + 1; b < KEYMAP_ENTRIES; b++)
            for (int i = 0; i < map.entries[a].count; i++)
                for (int j = 0; j < map.entries[b].count; j++) {
                    const KeyChord& x = map.entries[a].keys[i];
                    // A button's key also holds it while Shift is down; with Ctrl or Alt it is
                    // the command's alone.
                    const KeyChord& y = map.entries[b].keys[j];
                    // Buttons come before commands, so in a mixed pair a is the button. With a
                    // button on M, a command on M or Shift+M collides, while Ctrl+M does not.
                    bool shared = b >= KEYMAP_FIRST_COMMAND && a < KEYMAP_FIRST_COMMAND
                                      ? x.code == y.code && !(y.mods & (KMOD_CTRL | KMOD_ALT))
                                      : sameChord(x, y);
                    if (!shared) continue;
                    first = a;
                    second = b;
                    key = keymapKeysText({1, {map.entries[b].keys[j]}});
                    return true;
                }
    return false;
}

std::string keymapText(const KeyMap& map) {
    std::string text = "[keys]\n";
    for (int entry = 0; entry < KEYMAP_ENTRIES; entry++) {
        text += std::string(keymapRow(entry).name) + " = " + keymapKeysText(map.entries[entry]);
        text += "\n";
    }
    return text;
}

// Copies over the shared map, so a reference from keymapInForce shows the new keys from then on.
void keymapUse(const KeyMap& map) {
    inForce() = map;
}

const KeyMap& keymapInForce(void) {
    return inForce();
}

// Gathers the bits of each button bound to the key, so one key may hold several buttons at once.
u32 keymapKey(SDL_Scancode key) {
    u32 buttons = 0;
    for (int entry = 0; entry < KEYMAP_FIRST_COMMAND; entry++)
        for (int k = 0; k < inForce().entries[entry].count; k++)
            if (inForce().entries[entry].keys[k].code == key) buttons |= keymapRow(entry).button;
    return buttons;
}

// The command of a key whose chord has exactly the modifiers held (`exact`), or Shift aside.
HostCommand commandWith(const SDL_Keysym& key, bool exact) {
    // Widens a left or right key to both bits and drops the lock keys, so that held can equal a
    // chord's mods: left Ctrl with Num Lock on becomes plain KMOD_CTRL.
    Uint16 held = (key.mod & KMOD_CTRL ? KMOD_CTRL : 0) | (key.mod & KMOD_ALT ? KMOD_ALT : 0) |
                  (key.mod & KMOD_SHIFT ? KMOD_SHIFT : 0);
    for (int entry = KEYMAP_FIRST_COMMAND; entry < KEYMAP_ENTRIES; entry++)
        for (int k = 0; k < inForce().entries[entry].count; k++) {
            const KeyChord& chord = inForce().entries[entry].keys[k];
            if (chord.code == key.scancode &&
                (exact ? chord.mods == held : modsMatch(chord.mods, key.mod)))
                return keymapRow(entry).command;
        }
    return HostCommand::None;
}

// A key with Shift gives the command whose chord names Shift (Shift+F6) before the one whose
// chord does not (F6).
HostCommand keymapHostKey(const SDL_Keysym& key) {
    HostCommand command = commandWith(key, true);
    return command != HostCommand::None ? command : commandWith(key, false);
}
u32 keymapPadButton(SDL_GameControllerButton button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_B: return KEY_A; // SDL names the buttons by an Xbox pad's places
    case SDL_CONTROLLER_BUTTON_A: return KEY_B;
    case SDL_CONTROLLER_BUTTON_Y: return KEY_X;
    case SDL_CONTROLLER_BUTTON_X: return KEY_Y;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return KEY_L;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return KEY_R;
    case SDL_CONTROLLER_BUTTON_START: return KEY_START;
    case SDL_CONTROLLER_BUTTON_BACK: return KEY_SELECT;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return KEY_DUP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KEY_DDOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KEY_DLEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KEY_DRIGHT;
    default: return 0;
    }
}

// Each axis is judged by itself, so a diagonal holds two directions: x 20000 with y -20000 gives
// right and up. Exactly 16384 or -16384 does not count yet.
u32 keymapStick(int x, int y) {
    const int half = 16384;
    u32 buttons = 0;
    if (x > half) buttons |= KEY_CPAD_RIGHT;
    if (x < -half) buttons |= KEY_CPAD_LEFT;
    if (y > half) buttons |= KEY_CPAD_DOWN;
    if (y < -half) buttons |= KEY_CPAD_UP;
    return buttons;
}
