// The buttons a terminal's keys hold, sampled once per frame. Where the terminal reports key
// releases, a key holds its buttons from its press to its release (for at least one frame).
// Elsewhere every press is a tap: its buttons are held for one frame and released in the next.
// Taps wait in a queue, one per frame, so that none is lost when several arrive in one frame.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum {
    BUTTONS_MAX_HELD = 16,    // keys held at once
    BUTTONS_TAP_QUEUE = 4096, // taps waiting (far more than the code buffer holds)
};

struct HeldKey {
    uint32_t key;
    uint32_t buttons;
    bool sampled;        // a frame has seen it held
    bool releasePending; // released before any frame saw it: let one frame see it first
};

struct ButtonQueue {
    bool releasesReported = false;
    HeldKey held[BUTTONS_MAX_HELD];
    int heldCount = 0;
    uint32_t taps[BUTTONS_TAP_QUEUE];
    size_t tapFirst = 0;
    size_t tapCount = 0;
    uint32_t lastButtons = 0; // what the previous frame held
};

void buttonsReset(ButtonQueue& queue, bool releasesReported);
void buttonsPress(ButtonQueue& queue, uint32_t key, uint32_t buttons);
void buttonsRelease(ButtonQueue& queue, uint32_t key);
void buttonsTap(ButtonQueue& queue, uint32_t buttons);
// Releases every held key (the terminal lost the focus and will not report their releases).
void buttonsReleaseAll(ButtonQueue& queue);
// The buttons held during the frame that begins now.
uint32_t buttonsSample(ButtonQueue& queue);
