// The input of every interactive host as one ordered queue: key presses and releases (where the
// host learns of releases), taps (a typed command character: its button held for one frame) and
// pasted taps. Each frame takes the queue's events in order: any number of releases of keys that
// a frame has already seen held, then at most one press or tap, and it stops at the first event
// that has to wait. So
// - every press holds its buttons for at least one frame, and a tap is followed by a frame
//   without its buttons, so that the next press of the same button is a press of its own;
// - nothing is merged, dropped or reordered: a key pressed after typed commands (R after a
//   program typed quickly) waits until those taps have had their frames.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum {
    INPUT_MAX_HELD = 16,     // keys held at once; further presses are ignored until one is let go
    INPUT_MAX_EVENTS = 8192, // events waiting (a paste of the whole code buffer, eight times)
};

struct InputEvent {
    enum Kind : uint8_t { Press, Release, ReleaseAll, Tap } kind;
    bool pasted;      // a tap of a paste (a paste can be cancelled)
    bool typed;       // a command character typed: it acts only where an editor shows
    uint32_t key;     // the host's key (Press, Release)
    uint32_t buttons; // KEY_ bits (Press, Tap)
};

struct InputHeld {
    uint32_t key;
    uint32_t buttons;
    bool seen; // a frame has sampled it
};

struct InputQueue {
    InputEvent events[INPUT_MAX_EVENTS]; // a ring
    size_t first = 0;
    size_t count = 0;
    size_t pasted = 0;       // pasted taps among the events
    size_t typedDropped = 0; // typed command characters dropped where no editor showed
    InputHeld held[INPUT_MAX_HELD];
    int heldCount = 0;
    uint32_t lastButtons = 0; // what the previous frame held
};

// Nothing held, nothing queued.
void inputQueueReset(InputQueue& queue);

// A key goes down holding `buttons`. A press of a key already held (a key repeat) changes
// nothing. False when the queue is full and the event was dropped; likewise for the other calls.
bool inputQueuePress(InputQueue& queue, uint32_t key, uint32_t buttons);
bool inputQueueRelease(InputQueue& queue, uint32_t key);
// `buttons` held for one frame, then let go for one.
bool inputQueueTap(InputQueue& queue, uint32_t buttons, bool pasted = false);
// A command character typed, as a press of `key` (held: the host learns of its release) or a tap:
// the frame that takes it drops it, counted in typedDropped, where no editor shows.
bool inputQueueTyped(InputQueue& queue, uint32_t key, uint32_t buttons, bool held);

// Every held key let go at once, after what is queued (the host lost the focus).
bool inputQueueReleaseAll(InputQueue& queue);

// Drops the pasted taps still waiting; returns how many.
size_t inputQueueCancelPaste(InputQueue& queue);
// Pasted taps still waiting.
size_t inputQueuePasting(const InputQueue& queue);

// Nothing held, nothing waiting, and the last frame held nothing: a frame now holds nothing.
bool inputQueueIdle(const InputQueue& queue);

// The buttons held during the frame that begins now. Call it once per frame; editorShows: whether
// the frame begins with an editor on the screens (typed command characters act only there).
uint32_t inputQueueSample(InputQueue& queue, bool editorShows = true);
