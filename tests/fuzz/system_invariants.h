// What must hold after every frame of any session: the code buffer's shape, the tape pointer,
// every loop stack slot inside the code buffer, every console's cursor inside its window, and
// screens whose dumps are well formed.
#pragma once

#include <stdint.h>

// Aborts with a message on the first broken invariant.
void checkSystemInvariants(void);

// From the current state on, checkFrameBounds holds each frame's run to its step limit: the
// pointer at most stepLimit cells further on, the depth at most stepLimit away.
void frameBoundsStart(void);
void checkFrameBounds(uint64_t stepLimit);
