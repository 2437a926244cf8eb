// Turns fuzz or soak bytes into a session: the step limit of runs, the frame at which the system
// is asked to close, and each frame's held buttons (every button and circle-pad bit).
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
