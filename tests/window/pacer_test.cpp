#include <gtest/gtest.h>

#include "hosts/window/pacer.h"

namespace {

// A clock that only moves when it is told to or when someone sleeps on it.
int64_t fakeTime = 0;
int sleeps = 0;
int64_t fakeNow(void) {
    return fakeTime;
}
void fakeSleepUntil(int64_t time) {
    sleeps++;
    if (time > fakeTime) fakeTime = time;
}
const PacerClock fakeClock = {fakeNow, fakeSleepUntil};

int64_t tick(int64_t k) {
    return 1000 + k * PACER_SECOND / 60;
}

TEST(Pacer, WaitEndsAtTheNextTickAndPassedTicksDoNotCount) {
    fakeTime = 1000;
    pacerStart(&fakeClock);
    struct Step {
        int64_t workTime; // time the frame spends before it waits
        int64_t endsAt;   // the tick the wait must end at
    } steps[] = {
        {0, tick(1)},                        // a wait right at a tick waits for the next one
        {5000000, tick(2)},                  // a short frame waits for the rest of its tick
        {PACER_SECOND / 60 + 1000, tick(4)}, // a late frame: tick 3 has passed, it waits for 4
        {PACER_SECOND / 30 - 1, tick(6)},
        {PACER_SECOND,
         tick(67)}, // a stall of a second ends right on tick 66: that counts as passed
    };
    for (const Step& step : steps) {
        fakeTime += step.workTime;
        sleeps = 0;
        EXPECT_EQ(pacerWait(), step.endsAt);
        EXPECT_EQ(fakeTime, step.endsAt);
        EXPECT_EQ(sleeps, 1); // it sleeps; it does not spin
    }
}

TEST(Pacer, TicksKeepSixtyASecondWithoutDrift) {
    fakeTime = 0;
    pacerStart(&fakeClock);
    for (int frame = 0; frame < 60 * 3600; frame++)
        pacerWait();
    EXPECT_EQ(fakeTime, 3600 * PACER_SECOND);
}

} // namespace
