// The window host: both screens in a desktop window.
#pragma once

#include <string>

#include "hosts/session/session.h"

// Runs the system in a window and returns the process's exit status.
int windowRun(const SessionSettings& settings);

// Whether a desktop window can be opened here.
bool windowDisplayAvailable(void);

// The window's key map in force (the defaults with the settings file's [keys] over them), as
// `pocketbf --keys` prints it, with the keys by their places; it loads nothing of the window's
// (hosts/window/keys_text.cpp).
std::string windowKeysText(void);
