// The window's default keys for the buttons, as the key table names them, with two keys that
// hold no button: what the key map and the input must both give.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "hosts/base/key_table.h"
#include "platform/handheld.h"

struct DefaultKey {
    SDL_Scancode key;
    u32 button;
};

inline std::vector<DefaultKey> defaultKeys(void) {
    std::vector<DefaultKey> keys;
    for (const KeyRow& row : keyRows())
        if (row.button)
            for (const std::string& name : keyList(row.window))
                keys.push_back({SDL_GetScancodeFromName(name.c_str()), row.button});
    keys.push_back({SDL_SCANCODE_E, 0});
    keys.push_back({SDL_SCANCODE_ESCAPE, 0});
    return keys;
}
