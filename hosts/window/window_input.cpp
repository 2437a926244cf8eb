#include "hosts/window/window_input.h"

#include <string.h>

#include <string>

#include "hosts/base/text_file.h"
#include "hosts/session/driver.h"
#include "hosts/session/input.h"
#include "hosts/window/keymap.h"
#include "system/system.h"

namespace {

const int MAX_PADS = 8;

enum : u32 {
    PAD_KEYS = 0x10000,   // a gamepad button's key: PAD_KEYS | slot << 8 | button
    STICK_KEYS = 0x20000, // a stick direction's key: STICK_KEYS | slot << 8 | direction's bit
};

struct Pad {
    SDL_GameController* controller;
    SDL_JoystickID instance;
    u32 stick; // the directions the left stick holds
};

Pad pads[MAX_PADS];
bool textFromKey = false; // the text that follows comes from a key that holds a button itself

int padSlot(SDL_JoystickID instance) {
    for (int slot = 0; slot < MAX_PADS; slot++)
        if (pads[slot].controller && pads[slot].instance == instance) return slot;
    return -1;
}

void openPad(int deviceIndex) {
    for (Pad& pad : pads) {
        if (pad.controller) continue;
        pad.controller = SDL_GameControllerOpen(deviceIndex);
        if (pad.controller)
            pad.instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.controller));
        pad.stick = 0;
        return;
    }
}

// A pad's buttons and directions are let go with it.
void closePad(SDL_JoystickID instance) {
    int slot = padSlot(instance);
    if (slot < 0) return;
    for (u32 button = 0; button < SDL_CONTROLLER_BUTTON_MAX; button++)
        inputRelease(PAD_KEYS | (u32)slot << 8 | button);
    for (u32 bit = 0; bit < 32; bit++)
        if (pads[slot].stick & 1u << bit) inputRelease(STICK_KEYS | (u32)slot << 8 | bit);
    SDL_GameControllerClose(pads[slot].controller);
    pads[slot] = Pad{};
}

void padButton(const SDL_ControllerButtonEvent& event) {
    int slot = padSlot(event.which);
    u32 buttons = keymapPadButton((SDL_GameControllerButton)event.button);
    if (slot < 0 || !buttons) return;
    u32 key = PAD_KEYS | (u32)slot << 8 | event.button;
    if (event.state == SDL_PRESSED)
        inputPress(key, buttons);
    else
        inputRelease(key);
}

// The stick's directions as keys of their own: each goes down past half the travel.
void padStick(const SDL_ControllerAxisEvent& event) {
    int slot = padSlot(event.which);
    if (slot < 0) return;
    Pad& pad = pads[slot];
    u32 now = keymapStick(SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTX),
                          SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTY));
    for (u32 bit = 0; bit < 32; bit++) {
        u32 direction = 1u << bit;
        if ((now ^ pad.stick) & direction) {
            u32 key = STICK_KEYS | (u32)slot << 8 | bit;
            if (now & direction)
                inputPress(key, direction);
            else
                inputRelease(key);
        }
    }
    pad.stick = now;
}

void pasteClipboard(void) {
    if (!SDL_HasClipboardText()) return;
    char* text = SDL_GetClipboardText();
    if (text) inputPaste(text, strlen(text));
    SDL_free(text);
}

void pasteFile(const char* path) {
    std::string text, reason;
    if (readTextFile(path, PROGRAM_FILE_LIMIT, text, reason))
        inputPaste(text.data(), text.size());
    else
        inputSetNotice("cannot paste '" + std::string(path) + "': " + reason);
}

void keyEvent(const SDL_KeyboardEvent& key) {
    SDL_Scancode code = key.keysym.scancode;
    if (code < 0 || code >= SDL_NUM_SCANCODES) return;
    HostCommand command = keymapHostKey(key.keysym);
    if (key.state != SDL_PRESSED) {
        inputRelease((u32)code);
        if (command == HostCommand::Rewind) driverRewindHeld(false);
        return;
    }
    // A chord (a key with Ctrl, Alt or the system key) is a command's or nothing: it holds no
    // button (Ctrl+W does not run the code).
    bool chord = key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI);
    u32 buttons = chord ? 0 : keymapKey(code);
    // Text typed with a chord, or by a key that is a button or a command, taps nothing (Ctrl+- is
    // the scale, not B). AltGr, the right Alt, types what the layout puts on it: some layouts type
    // [ and ] with it.
    textFromKey = buttons != 0 || command != HostCommand::None ||
                  (key.keysym.mod & (KMOD_CTRL | KMOD_LALT | KMOD_GUI));
    if (key.repeat) return;
    // A key that gives a command (Ctrl+S) is the command's alone, not also its button.
    if (buttons && command == HostCommand::None) inputPress((u32)code, buttons);
    if (command == HostCommand::Paste) pasteClipboard();
    driverCommand(command); // the stop key and time control, as every host gives them
    if (command == HostCommand::Rewind) driverRewindHeld(true);
}

void typed(const char* text) {
    // A key that holds a button of its own (Z on a layout where it types ';') is that button
    // only, never also a tap.
    if (!textFromKey)
        for (const char* c = text; *c; c++)
            if (u32 button = systemCommandButton((unsigned char)*c)) inputTyped(0, button, false);
    textFromKey = false;
}

} // namespace

void windowInputReset(void) {
    windowInputClose();
    inputReset();
    textFromKey = false;
}

void windowInputClose(void) {
    for (Pad& pad : pads) {
        if (pad.controller) SDL_GameControllerClose(pad.controller);
        pad = Pad{};
    }
}

void windowInputEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: keyEvent(event.key); break;
    case SDL_TEXTINPUT: typed(event.text.text); break;
    case SDL_DROPFILE: pasteFile(event.drop.file); break;
    case SDL_CONTROLLERDEVICEADDED: openPad(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: closePad(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: padButton(event.cbutton); break;
    case SDL_CONTROLLERAXISMOTION: padStick(event.caxis); break;
    case SDL_WINDOWEVENT:
        // Keys released while another window had the focus send no key-up here.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) inputReleaseAll();
        break;
    default: break;
    }
}

void windowInputIgnoreText(void) {
    textFromKey = true;
}
