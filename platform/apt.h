// The application's main-loop state: running, suspended (the host blocks), or closing for good.
#pragma once

#include "platform/handheld.h"
#include "platform/run_control.h"

// A fresh start: not closing, runs limited to stepLimit commands (0: no limit), no poll asked for.
void aptReset(u64 stepLimit);
