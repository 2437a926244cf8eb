// The window host as a module of its own (lib/pocketbf/pocketbf-window.so), which the program
// opens only when a window is wanted: the rest of it runs without SDL, X11 or sound libraries.
// The module holds its own copy of the system, so only what goes through these calls is shared.
#pragma once

#include "hosts/session/session.h"

struct WindowModule {
    int (*run)(const SessionSettings& settings);
    bool (*displayAvailable)(void);
};

// The module's one exported name, and its file name.
#define WINDOW_MODULE_ENTRY "pocketbfWindowModule"
#define WINDOW_MODULE_FILE "pocketbf-window.so"

extern "C" const WindowModule* pocketbfWindowModule(void);
