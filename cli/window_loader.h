// The window host, opened from its module when first wanted: beside the program in
// lib/pocketbf/ (the build folder) or in ../lib/pocketbf/ from the program's folder (an install).
#pragma once

#include "hosts/session/session.h"

// Runs the system in a window; a clear error (status 2) when the module cannot be opened.
int windowModuleRun(const SessionSettings& settings);

// Whether the module is there and a desktop window can be opened here.
bool windowModuleDisplayAvailable(void);
