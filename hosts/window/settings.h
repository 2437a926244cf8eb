// What the window keeps from one session to the next, in $XDG_CONFIG_HOME/pocketbf/pocketbf.ini
// (~/.config/pocketbf/pocketbf.ini where XDG_CONFIG_HOME is not set):
//
//   [window]
//   layout = stacked          ; stacked, side or single
//   scale = 2                 ; 1 to 16
//   width = 800               ; the window's size and place, out of fullscreen
//   height = 960
//   x = 400
//   y = 120
//   fullscreen = no           ; yes or no
//   [keys]
//   A = A                     ; any button or command: its keys, as pocketbf --keys prints them
//   START = M, Return
//
// Every entry may be left out. The file is read with inih, from at most SETTINGS_FILE_LIMIT bytes
// of a regular file.
#pragma once

#include <stddef.h>

#include <string>

#include "hosts/window/keymap.h"
#include "hosts/window/presenter.h"

enum : size_t { SETTINGS_FILE_LIMIT = (size_t)16 << 10 };

struct WindowSettings {
    bool hasLayout = false, hasScale = false, hasSize = false, hasPlace = false;
    bool hasFullscreen = false;
    WindowState window;
    KeyMap keys = keymapDefaults();
    bool keysSet[KEYMAP_ENTRIES] = {}; // the entries the file gives (the others are defaults)
};

// The settings file's path; empty when neither XDG_CONFIG_HOME nor HOME says where it goes.
std::string settingsPath(void);

enum class SettingsRead { Read, Missing, Bad };

// Reads path into settings. A FIFO, a device or a file larger than SETTINGS_FILE_LIMIT is refused
// before anything of it is parsed (a FIFO or a device before it is opened). Bad: error holds
// "PATH line L: WHAT" or "PATH: WHAT", and settings are the defaults.
SettingsRead settingsRead(const std::string& path, WindowSettings& settings, std::string& error);

// The file's text for settings: what they hold, in the order above.
std::string settingsText(const WindowSettings& settings);

// Writes settings to path whole (through a new file put in its place), making its folder where
// missing. False, with the reason, when it cannot.
bool settingsWrite(const std::string& path, const WindowSettings& settings, std::string& reason);
