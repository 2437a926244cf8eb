// The application's main-loop state: running, suspended (the host blocks), or closing for good.
#pragma once

#include "platform/handheld.h"

void aptReset(u64 stepLimit);
