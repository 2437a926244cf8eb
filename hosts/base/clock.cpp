/*
 * Reads and waits on one monotonic clock, so clockNow plus a span is a valid deadline for
 * clockSleepUntil.
 */
#include "hosts/base/clock.h"

#include <errno.h>
#include <time.h>

int64_t clockNow(void) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * CLOCK_SECOND + now.tv_nsec;
}

void clockSleepUntil(int64_t time) {
    timespec until = {(time_t)(time / CLOCK_SECOND), (long)(time % CLOCK_SECOND)};
    // The deadline is absolute, so sleeping again after a signal does not lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}
