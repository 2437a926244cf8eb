// Turns fuzz or soak bytes into a session: the step limit of runs, the frame at which the system
// is asked to close, each frame's held buttons (every button and circle-pad bit) and, in a byte
// after the last whole frame, the plan of the long runs' polls.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/handheld.h"

struct FrameInput {
    const uint8_t* data;
    size_t size;
    uint64_t stepLimit;
    uint64_t closeFrame; // frame from which aptMainLoop says no; past the end when none
    size_t frameCount;
};

enum { FRAME_INPUT_HEADER = 4, FRAME_INPUT_BYTES = 2 };

FrameInput frameInputRead(const uint8_t* data, size_t size);
u32 frameInputButtons(const FrameInput& input, size_t frame);

// Which polls of the long runs stop them, as Escape does, and whether a stop closes the program,
// as a close does: bit k % 4 of `bits` stops poll k, bit 4 makes a stop close.
struct PollPlan {
    unsigned bits = 0;
    unsigned polls = 0;   // polls so far
    bool closing = false; // a stop has closed the program
};

// The plan in the byte after the last whole frame (none when there is no such byte). A plan also
// lengthens the step limit past the poll interval, up to eight intervals.
PollPlan frameInputPollPlan(FrameInput& input);

// A poll by the plan: whether it stops the run (closing is then set where the plan says).
bool pollPlanStops(PollPlan& plan);
