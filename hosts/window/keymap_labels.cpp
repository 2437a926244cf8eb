// The keys as the keyboard layout in force labels them: what SDL's video gives of the display's
// layout, so only the window (the module) has this part of the key map.
#include <SDL.h>

#include "hosts/base/utf8.h"
#include "hosts/render/window_canvas.h"
#include "hosts/window/keymap.h"

namespace {

// Whether the window's font shows every character of name.
bool printable(const std::string& name) {
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size();) {
        uint32_t codePoint;
        int length = utf8Decode(&name[i], name.size() - i, codePoint);
        if (length == 0 || codePoint < 0x20 ||
            (renderGlyphOf(codePoint) == '?' && codePoint != '?'))
            return false;
        i += (size_t)length;
    }
    return true;
}

} // namespace

std::string keymapLabelOf(SDL_Scancode code, SDL_Keycode key) {
    // As the settings file names the keys in those places on a US keyboard: a comma in a list
    // of keys would read as a separator.
    if (key == ',') return "Comma";
    if (key == ';') return "Semicolon";
    std::string name = key == SDLK_UNKNOWN ? "" : SDL_GetKeyName(key);
    return printable(name) ? name : keymapPlaceName(code);
}

std::string keymapKeyLabel(SDL_Scancode code) {
    return keymapLabelOf(code, SDL_GetKeyFromScancode(code));
}

std::string keymapKeysLabel(const KeyBinding& binding) {
    return keymapKeysNamed(binding, keymapKeyLabel);
}

std::string keymapStatusName(const KeyMap& map, int entry) {
    std::string name = keymapKeysLabel(map.entries[entry]);
    return name == "Escape" ? "Esc" : name;
}

DriverKeys keymapStatusKeys(const KeyMap& map) {
    DriverKeys keys;
    keys.stop = keymapStatusName(map, KEYMAP_STOP);
    keys.keys = keymapKeysLabel(map.entries[KEYMAP_KEYS]);
    keys.goOn = keymapStatusName(map, KEYMAP_PAUSE);
    keys.step = keymapStatusName(map, KEYMAP_STEP);
    keys.untilOutput = keymapStatusName(map, KEYMAP_UNTIL_OUTPUT);
    return keys;
}
