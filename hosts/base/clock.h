// The hosts' clock: the system's monotonic time in nanoseconds, and a sleep until a time on it.
#pragma once

#include <stdint.h>

enum : int64_t { CLOCK_SECOND = 1000000000 };

int64_t clockNow(void);

// Returns at `time` or later; a signal does not end it sooner.
void clockSleepUntil(int64_t time);
