#include "hosts/window/keymap.h"

u32 keymapKey(SDL_Scancode key) {
    switch (key) {
    case SDL_SCANCODE_A: return KEY_A;
    case SDL_SCANCODE_S: return KEY_B;
    case SDL_SCANCODE_Z: return KEY_X;
    case SDL_SCANCODE_X: return KEY_Y;
    case SDL_SCANCODE_Q:
    case SDL_SCANCODE_BACKSPACE: return KEY_L;
    case SDL_SCANCODE_W: return KEY_R;
    case SDL_SCANCODE_M:
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KEY_START;
    case SDL_SCANCODE_N: return KEY_SELECT;
    case SDL_SCANCODE_T: return KEY_DUP;
    case SDL_SCANCODE_F: return KEY_DLEFT;
    case SDL_SCANCODE_G: return KEY_DDOWN;
    case SDL_SCANCODE_H: return KEY_DRIGHT;
    case SDL_SCANCODE_UP: return KEY_CPAD_UP;
    case SDL_SCANCODE_DOWN: return KEY_CPAD_DOWN;
    case SDL_SCANCODE_LEFT: return KEY_CPAD_LEFT;
    case SDL_SCANCODE_RIGHT: return KEY_CPAD_RIGHT;
    default: return 0;
    }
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

u32 keymapStick(int x, int y) {
    const int half = 16384;
    u32 buttons = 0;
    if (x > half) buttons |= KEY_CPAD_RIGHT;
    if (x < -half) buttons |= KEY_CPAD_LEFT;
    if (y > half) buttons |= KEY_CPAD_DOWN;
    if (y < -half) buttons |= KEY_CPAD_UP;
    return buttons;
}
