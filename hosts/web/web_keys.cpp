#include "hosts/web/web_keys.h"

#include <string.h>

#include "platform/handheld.h"

namespace {

struct ButtonKey {
    const char* code;
    uint32_t buttons;
};

// The window's default keys: A on A, B on S, X on Z, Y on X, L on Q or Backspace, R on W, Start
// on M or Enter, Select on N, the d-pad on T F G H, the circle pad on the arrow keys.
const ButtonKey buttonKeys[] = {
    {"KeyA", KEY_A},
    {"KeyS", KEY_B},
    {"KeyZ", KEY_X},
    {"KeyX", KEY_Y},
    {"KeyQ", KEY_L},
    {"Backspace", KEY_L},
    {"KeyW", KEY_R},
    {"KeyM", KEY_START},
    {"Enter", KEY_START},
    {"NumpadEnter", KEY_START},
    {"KeyN", KEY_SELECT},
    {"KeyT", KEY_DUP},
    {"KeyG", KEY_DDOWN},
    {"KeyF", KEY_DLEFT},
    {"KeyH", KEY_DRIGHT},
    {"ArrowUp", KEY_CPAD_UP},
    {"ArrowDown", KEY_CPAD_DOWN},
    {"ArrowLeft", KEY_CPAD_LEFT},
    {"ArrowRight", KEY_CPAD_RIGHT},
};

struct CommandKey {
    const char* code;
    int mods; // WEB_CTRL, WEB_SHIFT, WEB_ALT as the command needs them
    PageKey command;
};

// As in the window: Escape stops, F1 the legend, F2 the inspector, Ctrl+S keeps the code,
// Ctrl+Shift+C or F3 copies the top screen's text, F5 to F8 the time, Tab swaps the screens, F9
// the layout, F11 fullscreen, F12 a screenshot. (Ctrl+V is the browser's paste.)
const CommandKey commandKeys[] = {
    {"Escape", 0, PageKey::Stop},
    {"F1", 0, PageKey::Keys},
    {"F2", 0, PageKey::Inspector},
    {"KeyS", WEB_CTRL, PageKey::KeepCode},
    {"KeyC", WEB_CTRL | WEB_SHIFT, PageKey::Copy},
    {"F3", 0, PageKey::Copy},
    {"F5", 0, PageKey::Pause},
    {"F6", 0, PageKey::Step},
    {"F7", 0, PageKey::UntilOutput},
    {"F8", 0, PageKey::Slower},
    {"Tab", 0, PageKey::Swap},
    {"F9", 0, PageKey::Layout},
    {"F11", 0, PageKey::Fullscreen},
    {"F12", 0, PageKey::Screenshot},
};

const int CHORD_MODS = WEB_CTRL | WEB_ALT | WEB_META;

PageKey commandOf(const char* code, int mods) {
    for (const CommandKey& key : commandKeys) {
        if (strcmp(key.code, code)) continue;
        int wanted = key.mods & WEB_SHIFT ? mods & (CHORD_MODS | WEB_SHIFT) : mods & CHORD_MODS;
        if (wanted == key.mods) return key.command;
    }
    return PageKey::None;
}

} // namespace

WebKey webKeyOf(const char* code, int mods) {
    WebKey key = {0, 0, commandOf(code, mods)};
    for (size_t i = 0; i < sizeof buttonKeys / sizeof buttonKeys[0]; i++) {
        if (strcmp(buttonKeys[i].code, code)) continue;
        key.id = (uint32_t)i + 1;
        if (!(mods & CHORD_MODS) && key.command == PageKey::None)
            key.buttons = buttonKeys[i].buttons;
    }
    return key;
}

uint32_t webPadButtons(uint32_t pressed, double x, double y) {
    // The standard gamepad's buttons: 0 bottom, 1 right, 2 left, 3 top, 4 and 5 the shoulders,
    // 8 Back, 9 Start, 12 to 15 the d-pad's up, down, left and right.
    const uint32_t byIndex[16] = {KEY_B,   KEY_A,     KEY_Y,      KEY_X,     KEY_L, KEY_R,
                                  0,       0,         KEY_SELECT, KEY_START, 0,     0,
                                  KEY_DUP, KEY_DDOWN, KEY_DLEFT,  KEY_DRIGHT};
    uint32_t buttons = 0;
    for (int index = 0; index < 16; index++)
        if (pressed & 1u << index) buttons |= byIndex[index];
    if (x < -0.5) buttons |= KEY_CPAD_LEFT;
    if (x > 0.5) buttons |= KEY_CPAD_RIGHT;
    if (y < -0.5) buttons |= KEY_CPAD_UP;
    if (y > 0.5) buttons |= KEY_CPAD_DOWN;
    return buttons;
}
