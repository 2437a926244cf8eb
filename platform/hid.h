// Buttons: one previous state for the whole program, so a key that goes down counts once.
#pragma once

#include "platform/handheld.h"

void hidReset(void);
