// The window's default keys for the buttons, as the README lists them, with two keys that hold
// no button: what the key map and the input must both give.
#pragma once

#include <SDL.h>

#include "platform/handheld.h"

struct DefaultKey {
    SDL_Scancode key;
    u32 button;
};

inline constexpr DefaultKey defaultKeys[] = {
    {SDL_SCANCODE_A, KEY_A},
    {SDL_SCANCODE_S, KEY_B},
    {SDL_SCANCODE_Z, KEY_X},
    {SDL_SCANCODE_X, KEY_Y},
    {SDL_SCANCODE_Q, KEY_L},
    {SDL_SCANCODE_BACKSPACE, KEY_L},
    {SDL_SCANCODE_W, KEY_R},
    {SDL_SCANCODE_M, KEY_START},
    {SDL_SCANCODE_RETURN, KEY_START},
    {SDL_SCANCODE_KP_ENTER, KEY_START},
    {SDL_SCANCODE_N, KEY_SELECT},
    {SDL_SCANCODE_T, KEY_DUP},
    {SDL_SCANCODE_F, KEY_DLEFT},
    {SDL_SCANCODE_G, KEY_DDOWN},
    {SDL_SCANCODE_H, KEY_DRIGHT},
    {SDL_SCANCODE_UP, KEY_CPAD_UP},
    {SDL_SCANCODE_DOWN, KEY_CPAD_DOWN},
    {SDL_SCANCODE_LEFT, KEY_CPAD_LEFT},
    {SDL_SCANCODE_RIGHT, KEY_CPAD_RIGHT},
    {SDL_SCANCODE_E, 0},
    {SDL_SCANCODE_ESCAPE, 0},
};
