/*
 * Computes each tick from the start time and sleeps to it, so rounding and late frames do not add
 * up. pacerStart sets the clock and epoch that the other calls share.
 */
#include "hosts/window/pacer.h"

#include <errno.h>
#include <time.h>

namespace {

int64_t systemNow(void) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * PACER_SECOND + now.tv_nsec;
}

void systemSleepUntil(int64_t time) {
    timespec until = {(time_t)(time / PACER_SECOND), (long)(time % PACER_SECOND)};
    // The deadline is absolute, so sleeping again after a signal does not lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

const PacerClock* activeClock = &pacerSystemClock;
int64_t epoch = 0;

const int64_t ticksPerSecond = 60;

int64_t tickTime(int64_t tick) {
    // Whole seconds first, so that the ticks keep to the clock without drift or overflow.
    int64_t seconds = tick / ticksPerSecond;
    int64_t rest = tick % ticksPerSecond;
    return epoch + seconds * PACER_SECOND + rest * PACER_SECOND / ticksPerSecond;
}

} // namespace

const PacerClock pacerSystemClock = {systemNow, systemSleepUntil};

void pacerStart(const PacerClock* pacerClock) {
    activeClock = pacerClock;
    epoch = activeClock->now();
}

int64_t pacerNextTick(int64_t time) {
    if (time < epoch) return epoch;
    int64_t elapsed = time - epoch;
    int64_t tick = elapsed / PACER_SECOND * ticksPerSecond +
                   elapsed % PACER_SECOND * ticksPerSecond / PACER_SECOND;
    // Both divisions round down, so the estimate can fall short: 16666666 ns after the epoch gives
    // tick 0, and the loop passes tick 1, due just then, to reach 2.
    while (tickTime(tick) <= time)
        tick++;
    return tickTime(tick);
}

int64_t pacerWait(void) {
    int64_t tick = pacerNextTick(activeClock->now());
    activeClock->sleepUntil(tick);
    return tick;
}

int64_t pacerNow(void) {
    return activeClock->now();
}
