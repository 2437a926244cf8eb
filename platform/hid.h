// Buttons: one previous state for the whole program, so a key that goes down counts once.
#pragma once

#include "platform/handheld.h"

void hidReset(void);

// The buttons held at the last scan and those that went down then (a snapshot's part).
struct HidState {
    u32 held;
    u32 down;
};
HidState hidSave(void);
void hidRestore(const HidState& state);
