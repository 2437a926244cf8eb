/*
 * Turns time-control keys into poll requests that pace a run. Keys only change the TimeControl the
 * host passes in; timeFrameGoes, between frames, and timeAtPoll, during a run, then act on it.
 * Each poll asks for the next one where more control is needed, and the returned PollWait tells
 * the host how to wait. A snapshot of the top screen, retaken as the run goes on, shows when
 * output has changed.
 */
#include "hosts/session/time_control.h"

#include <string.h>

#include "hosts/session/status_text.h"
#include "platform/run_control.h"

namespace {

// The slow-run settings in commands a frame, in the order the key steps through them.
const uint64_t SPEEDS[] = {0, 1000, 100, 10, 1};
const int SPEED_COUNT = (int)(sizeof SPEEDS / sizeof SPEEDS[0]);

void seeTheOutput(TimeControl& time) {
    time.seen = consoleScreen(GFX_TOP);
}

bool outputChanged(TimeControl& time) {
    const Screen& top = consoleScreen(GFX_TOP);
    bool changed = memcmp(&top, &time.seen, sizeof top) != 0;
    // Retaken on every check, so each comparison covers only what changed since the one before.
    time.seen = top;
    return changed;
}

} // namespace

void timeKey(TimeControl& time, TimeKey key, bool runGoingOn) {
    switch (key) {
    case TimeKey::Pause: time.paused = !time.paused; break;
    case TimeKey::Step:
        // From an unpaused state the first press only pauses; a second makes steps 1.
        if (time.paused) time.steps++;
        time.paused = true;
        break;
    case TimeKey::UntilOutput:
        if (!runGoingOn) break;
        time.untilOutput = true;
        time.paused = false;
        seeTheOutput(time);
        break;
    // Wraps round: from index 4, one command a frame, the next press gives 0, full speed.
    case TimeKey::Slower: time.speed = (time.speed + 1) % SPEED_COUNT; break;
    case TimeKey::StepBack: // pauses first, as a step does; paused, goes back one
        if (time.paused) time.back++;
        time.paused = true;
        break;
    }
}

bool timeControlled(const TimeControl& time) {
    return time.paused || time.untilOutput || SPEEDS[time.speed];
}

bool timeHoldsFrames(const TimeControl& time) {
    return time.paused && !time.steps;
}

void timeFrameGoes(TimeControl& time) {
    if (time.paused && time.steps) time.steps--;
    time.untilOutput = false;
    if (time.paused)
        aptRequestRunPoll(1); // a run that starts is held after its first command
    else if (SPEEDS[time.speed])
        aptRequestRunPoll(SPEEDS[time.speed]);
}

void timeRunPolls(TimeControl& time) {
    seeTheOutput(time);
}

void timeRunEnds(TimeControl& time) {
    time.paused = false;
    time.steps = 0;
    time.back = 0;
    time.untilOutput = false;
}

PollWait timeAtPoll(TimeControl& time) {
    if (time.untilOutput) {
        // Nothing new shown yet: let one more command go, so the pause falls right after the one
        // that changes the screen.
        if (!outputChanged(time)) {
            aptRequestRunPoll(1);
            return PollWait::None;
        }
        time.untilOutput = false;
        time.paused = true;
    }
    if (time.paused) {
        if (!time.steps) return PollWait::UntilKey;
        aptRequestRunPoll(time.steps); // the commands asked for, exactly
        // The pause stays on, so after 3 steps the next poll finds none left and waits for a key.
        time.steps = 0;
        seeTheOutput(time);
        return PollWait::None;
    }
    if (!SPEEDS[time.speed]) return PollWait::None;
    aptRequestRunPoll(SPEEDS[time.speed]);
    return PollWait::AFrame;
}

std::string timeWords(const TimeControl& time, const std::string& goOnKey,
                      const std::string& stepKey) {
    std::string words;
    if (time.paused && !goOnKey.empty()) words = goOnKey + " goes on";
    if (time.paused && !stepKey.empty()) words += (words.empty() ? "" : ", ") + stepKey + " steps";
    if (SPEEDS[time.speed]) {
        if (!words.empty()) words += " \u00b7 ";
        words += statusCount(SPEEDS[time.speed]) + " a frame";
    }
    return words;
}
