// The interactive hosts. Each returns the process's exit status.
#pragma once

#include "options.h"

// Both screens in a desktop window.
int windowRun(const Options& options);
// Whether a desktop window can be opened here.
bool windowDisplayAvailable(void);

// Both screens in a text terminal.
int terminalRun(const Options& options);
