// The keys' places by SDL's names of them (SDL_GetScancodeName's, as the settings file writes
// them), held here so that the settings file and `pocketbf --keys` are read without SDL loaded;
// tests/window checks the table against SDL's own names.
#pragma once

#include <SDL_scancode.h>

// The place a name gives, in any case; SDL_SCANCODE_UNKNOWN for none.
SDL_Scancode keyNamePlace(const char* name);

// A place's name; "" for a place without one.
const char* keyNameOf(SDL_Scancode code);
