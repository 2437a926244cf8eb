#include "hosts/web/web_input.h"

#include "hosts/session/input.h"
#include "system/system.h"

namespace {

enum : uint32_t {
    TOUCH_KEYS = 0x10000, // an on-screen button's key: TOUCH_KEYS | index
    PAD_KEYS = 0x20000,   // a gamepad's button: PAD_KEYS | pad << 8 | the button's bit
};

// The on-screen buttons in script order.
const uint32_t touchButtons[12] = {KEY_A,   KEY_B,     KEY_X,     KEY_Y,
                                   KEY_L,   KEY_R,     KEY_START, KEY_SELECT,
                                   KEY_DUP, KEY_DDOWN, KEY_DLEFT, KEY_DRIGHT};

uint32_t padHeld[WEB_MAX_PADS];

// The button a character typed taps: its command's. A key that holds a button or gives a
// command types nothing, nor does one held with Ctrl, Alt or Meta (AltGr stays free: some
// layouts type [ and ] with it); 0 for none.
uint32_t typedButton(const WebKey& held, const char* key, int mods) {
    if (held.buttons || held.command != HostCommand::None) return 0;
    bool chord = (mods & (WEB_CTRL | WEB_ALT | WEB_META)) && !(mods & WEB_ALT_GRAPH);
    if (chord || !key[0] || key[1]) return 0; // one character, of one byte: the commands' are
    return systemCommandButton((unsigned char)key[0]);
}

} // namespace

void webInputReset(void) {
    inputReset();
    for (uint32_t& held : padHeld)
        held = 0;
}

KeyTaken webInputKeyDown(const char* code, const char* key, int mods, bool repeat) {
    WebKey held = webKeyOf(code, mods);
    uint32_t tap = typedButton(held, key, mods);
    KeyTaken taken = {held.command, held.buttons || tap || held.command != HostCommand::None};
    if (repeat) return taken;
    if (held.buttons) inputPress(held.id, held.buttons);
    if (tap) inputTyped(0, tap, false);
    return taken;
}

void webInputKeyUp(const char* code) {
    WebKey key = webKeyOf(code, 0);
    if (key.id) inputRelease(key.id);
}

void webInputTouch(int index, bool down) {
    if (index < 0 || index >= 12) return;
    uint32_t key = TOUCH_KEYS | (uint32_t)index;
    if (down)
        inputPress(key, touchButtons[index]);
    else
        inputRelease(key);
}

bool webInputPad(int pad, uint32_t buttons) {
    if (pad < 0 || pad >= WEB_MAX_PADS) return false;
    uint32_t changed = buttons ^ padHeld[pad];
    for (uint32_t bit = 0; bit < 32; bit++) {
        if (!(changed & 1u << bit)) continue;
        uint32_t key = PAD_KEYS | (uint32_t)pad << 8 | bit;
        if (buttons & 1u << bit)
            inputPress(key, 1u << bit);
        else
            inputRelease(key);
    }
    padHeld[pad] = buttons;
    return changed != 0;
}
