#include "hosts/window/input.h"

#include "hosts/window/keymap.h"
#include "system/system.h"

namespace {

enum { MAX_PADS = 8, MAX_TAPS = 4096 };

bool keyHeld[SDL_NUM_SCANCODES];
SDL_GameController* pads[MAX_PADS];

u32 taps[MAX_TAPS]; // a ring of the buttons of the queued taps
int tapFirst = 0;
int tapCount = 0;
bool gapFrame = false;    // the frame after a tap holds no tap, so the next tap is a new press
bool textFromKey = false; // the text that follows comes from a key that holds a button itself
bool escapeDown = false;
u32 wentDown = 0; // buttons of keys that went down since the last frame, released or not

void queueTap(u32 button) {
    if (tapCount == MAX_TAPS) return; // far more than the code buffer holds
    taps[(tapFirst + tapCount) % MAX_TAPS] = button;
    tapCount++;
}

void openPad(int deviceIndex) {
    for (SDL_GameController*& pad : pads) {
        if (pad) continue;
        pad = SDL_GameControllerOpen(deviceIndex);
        return;
    }
}

void closePad(SDL_JoystickID instance) {
    for (SDL_GameController*& pad : pads) {
        if (!pad || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != instance)
            continue;
        SDL_GameControllerClose(pad);
        pad = nullptr;
    }
}

u32 padButtons(SDL_GameController* pad) {
    u32 buttons = 0;
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; button++)
        if (SDL_GameControllerGetButton(pad, (SDL_GameControllerButton)button))
            buttons |= keymapPadButton((SDL_GameControllerButton)button);
    return buttons | keymapStick(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                                 SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
}

u32 heldButtons(void) {
    u32 buttons = 0;
    for (int key = 0; key < SDL_NUM_SCANCODES; key++)
        if (keyHeld[key]) buttons |= keymapKey((SDL_Scancode)key);
    for (SDL_GameController* pad : pads)
        if (pad) buttons |= padButtons(pad);
    return buttons;
}

void paste(void) {
    if (!SDL_HasClipboardText()) return;
    char* text = SDL_GetClipboardText();
    if (text) inputQueueText(text);
    SDL_free(text);
}

void keyEvent(const SDL_KeyboardEvent& key) {
    SDL_Scancode code = key.keysym.scancode;
    if (code < 0 || code >= SDL_NUM_SCANCODES) return;
    bool down = key.state == SDL_PRESSED;
    keyHeld[code] = down;
    if (!down) return;
    wentDown |= keymapKey(code);
    HostKey command = keymapHostKey(key.keysym);
    // Text typed with Ctrl or the left Alt, or by a key that is a button or a command, taps
    // nothing (Ctrl+- is the scale, not B). AltGr stays free: some layouts type [ and ] with it.
    textFromKey = keymapKey(code) != 0 || command != HostKey::None ||
                  (key.keysym.mod & (KMOD_CTRL | KMOD_LALT));
    if (command == HostKey::Stop) escapeDown = true;
    if (command == HostKey::Paste && !key.repeat) paste();
}

} // namespace

void inputReset(void) {
    inputClose();
    for (bool& held : keyHeld)
        held = false;
    tapFirst = tapCount = 0;
    gapFrame = textFromKey = escapeDown = false;
    wentDown = 0;
}

void inputClose(void) {
    for (SDL_GameController*& pad : pads) {
        if (pad) SDL_GameControllerClose(pad);
        pad = nullptr;
    }
}

void inputEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: keyEvent(event.key); break;
    case SDL_TEXTINPUT:
        // A key that holds a button of its own (Z on a layout where it types ';') is that button
        // only, never also a tap.
        if (!textFromKey) inputQueueText(event.text.text);
        textFromKey = false;
        break;
    case SDL_CONTROLLERDEVICEADDED: openPad(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: closePad(event.cdevice.which); break;
    case SDL_WINDOWEVENT:
        // Keys released while another window had the focus send no key-up here.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            for (bool& held : keyHeld)
                held = false;
        break;
    default: break;
    }
}

void inputQueueText(const char* text) {
    for (const char* c = text; *c; c++)
        if (u32 button = systemCommandButton((unsigned char)*c)) queueTap(button);
}

u32 inputFrameButtons(void) {
    // A key pressed and let go between two frames still holds its button for one frame.
    u32 buttons = heldButtons() | wentDown;
    wentDown = 0;
    if (gapFrame) {
        gapFrame = false;
        return buttons;
    }
    if (!tapCount) return buttons;
    buttons |= taps[tapFirst];
    tapFirst = (tapFirst + 1) % MAX_TAPS;
    tapCount--;
    gapFrame = true;
    return buttons;
}

int inputPendingTaps(void) {
    return tapCount;
}

bool inputTakeEscape(void) {
    bool pressed = escapeDown;
    escapeDown = false;
    return pressed;
}
