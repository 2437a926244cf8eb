/*
 * Derives the newly pressed buttons from the host's held ones by comparing each scan with the one
 * before.
 */
#include "platform/hid.h"

#include "platform/host.h"

namespace {
u32 held = 0;
u32 down = 0;
} // namespace

void hidReset(void) {
    held = 0;
    down = 0;
}

void hidScanInput(void) {
    u32 now = platformHost().heldButtons();
    // Held 01, then 11, gives down 10; a further scan with 11 gives 0.
    down = now & ~held;
    held = now;
}

u32 hidKeysDown(void) {
    return down;
}

HidState hidSave(void) {
    return HidState{held, down};
}

void hidRestore(const HidState& state) {
    held = state.held;
    down = state.down;
}
