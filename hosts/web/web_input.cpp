#include "hosts/web/web_input.h"

#include <string.h>

#include "hosts/shared/input_queue.h"
#include "hosts/shared/paste.h"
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

InputQueue queue;
uint32_t padHeld[WEB_MAX_PADS];
bool stopDown = false;
PasteDropped pasteDropped; // pasted commands that did not fit in the code buffer
std::string notice;

void pasteNotice(const std::string& word) {
    if (!word.empty()) notice = word;
}

void pressed(uint32_t key, uint32_t buttons) {
    notice.clear();
    pasteDropped = PasteDropped{};
    inputQueuePress(queue, key, buttons);
}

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
    inputQueueReset(queue);
    for (uint32_t& held : padHeld)
        held = 0;
    stopDown = false;
    pasteDropped = PasteDropped{};
    notice.clear();
}

KeyTaken webInputKeyDown(const char* code, const char* key, int mods, bool repeat) {
    WebKey held = webKeyOf(code, mods);
    uint32_t tap = typedButton(held, key, mods);
    KeyTaken taken = {held.command, held.buttons || tap || held.command != HostCommand::None};
    if (repeat) return taken;
    if (held.buttons) pressed(held.id, held.buttons);
    if (tap) {
        notice.clear();
        inputQueueTap(queue, tap);
    }
    return taken;
}

void webInputKeyUp(const char* code) {
    WebKey key = webKeyOf(code, 0);
    if (key.id) inputQueueRelease(queue, key.id);
}

void webInputBlur(void) {
    inputQueueReleaseAll(queue);
}

void webInputTouch(int index, bool down) {
    if (index < 0 || index >= 12) return;
    uint32_t key = TOUCH_KEYS | (uint32_t)index;
    if (down)
        pressed(key, touchButtons[index]);
    else
        inputQueueRelease(queue, key);
}

void webInputPad(int pad, uint32_t buttons) {
    if (pad < 0 || pad >= WEB_MAX_PADS) return;
    uint32_t changed = buttons ^ padHeld[pad];
    for (uint32_t bit = 0; bit < 32; bit++) {
        if (!(changed & 1u << bit)) continue;
        uint32_t key = PAD_KEYS | (uint32_t)pad << 8 | bit;
        if (buttons & 1u << bit)
            pressed(key, 1u << bit);
        else
            inputQueueRelease(queue, key);
    }
    padHeld[pad] = buttons;
}

void webInputPaste(const char* text) {
    pasteNotice(pasteText(queue, pasteDropped, pasteTargetNow(), text, strlen(text)));
}

void webInputStop(void) {
    stopDown = true;
    pasteNotice(pasteStop(queue));
}

bool webInputTakeStop(void) {
    bool down = stopDown;
    stopDown = false;
    return down;
}

bool webInputStopPending(void) {
    return stopDown;
}

uint32_t webInputFrameButtons(void) {
    return inputQueueSample(queue);
}

bool webInputIdle(void) {
    return inputQueueIdle(queue);
}

size_t webInputPasting(void) {
    return inputQueuePasting(queue);
}

const std::string& webInputNotice(void) {
    return notice;
}

void webInputSetNotice(const std::string& text) {
    notice = text;
}
