// Control of time, the same in every interactive host: pause and go on (the system held at its
// next frame, or during a run at its next poll), steps of one frame or, during a run, of one
// command, a run let go until its output shows, and slow runs of so many commands a frame.
// Stepping asks the run for polls after exactly the commands wanted, which both executors count
// as a step limit does. A host feeds it its keys and waits where it says.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/console.h"

enum class TimeKey { Pause, Step, UntilOutput, Slower, StepBack };

struct TimeControl {
    bool paused = false;
    uint64_t steps = 0;       // paused: frames, or during a run commands, to let go
    bool untilOutput = false; // during a run: a command at a time until the top screen changes
    int speed = 0;            // index of the slow-run setting; 0: full speed
    uint64_t back = 0;        // paused: frames, or during a run commands, to go back
    Screen seen;              // the top screen as the run last showed it
};

// A key of time control; runGoingOn: a run is held at a poll (UntilOutput means nothing else).
void timeKey(TimeControl& time, TimeKey key, bool runGoingOn);

// Whether a run's every poll matters (the host must not skip polls to save time).
bool timeControlled(const TimeControl& time);

// Between frames: whether the system is held (paused with no step to let go).
bool timeHoldsFrames(const TimeControl& time);
// A frame goes: a step is used up, and the run that may start in it is asked to poll at once
// where time is controlled.
void timeFrameGoes(TimeControl& time);

// During a run, at a poll: what the host does before the run goes on.
enum class PollWait {
    None,     // nothing: the run goes on
    UntilKey, // paused: wait for a key, then ask again
    AFrame,   // slowed down: show the screens and wait for the next frame
};
PollWait timeAtPoll(TimeControl& time);

// A run starts polling: what its output changes is measured from here.
void timeRunPolls(TimeControl& time);
// The run that polled has ended: its pause, steps and wait for output end with it (a slow run's
// speed stays).
void timeRunEnds(TimeControl& time);

// The status line's words for what is in force ("F5 goes on, F6 steps", "100 a frame"), naming
// the keys the host has for going on and for a step (a key without a name is left out); empty at
// full speed.
std::string timeWords(const TimeControl& time, const std::string& goOnKey,
                      const std::string& stepKey);
