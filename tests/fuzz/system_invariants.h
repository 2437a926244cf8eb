// What must hold after every frame of any session: the code buffer's shape, the tape pointer,
// every console's cursor inside its window, and screens whose dumps are well formed.
#pragma once

// Aborts with a message on the first broken invariant.
void checkSystemInvariants(void);
