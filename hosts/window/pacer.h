// Frame pacing: a steady 60 Hz clock. A wait ends at the clock's next tick; a tick that has
// already passed does not count, so a late frame waits for the one after. Waiting sleeps.
#pragma once

#include <stdint.h>

enum : int64_t { PACER_SECOND = 1000000000 }; // the clock counts nanoseconds

struct PacerClock {
    int64_t (*now)(void);             // a monotonic time
    void (*sleepUntil)(int64_t time); // returns at that time or later
};

// The system's monotonic clock.
extern const PacerClock pacerSystemClock;

// Starts the ticks at clock's present time: tick K comes K/60 s after it.
void pacerStart(const PacerClock* clock);

// The time of the first tick after time.
int64_t pacerNextTick(int64_t time);

// Sleeps until the first tick after now; returns that tick's time.
int64_t pacerWait(void);

// The time on the pacer's clock.
int64_t pacerNow(void);
