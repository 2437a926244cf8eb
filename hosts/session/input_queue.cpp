#include "hosts/session/input_queue.h"

namespace {

bool push(InputQueue& queue, InputEvent event) {
    if (queue.count == INPUT_MAX_EVENTS) return false;
    queue.events[(queue.first + queue.count++) % INPUT_MAX_EVENTS] = event;
    if (event.pasted) queue.pasted++;
    return true;
}

const InputEvent& front(const InputQueue& queue) {
    return queue.events[queue.first];
}

void pop(InputQueue& queue) {
    if (front(queue).pasted) queue.pasted--;
    queue.first = (queue.first + 1) % INPUT_MAX_EVENTS;
    queue.count--;
}

int findHeld(const InputQueue& queue, uint32_t key) {
    for (int i = 0; i < queue.heldCount; i++)
        if (queue.held[i].key == key) return i;
    return -1;
}

uint32_t heldButtons(const InputQueue& queue) {
    uint32_t buttons = 0;
    for (int i = 0; i < queue.heldCount; i++)
        buttons |= queue.held[i].buttons;
    return buttons;
}

bool allHeldSeen(const InputQueue& queue) {
    for (int i = 0; i < queue.heldCount; i++)
        if (!queue.held[i].seen) return false;
    return true;
}

// Buttons that the last frame held and that no key holds now: a new press of them waits for a
// frame without them.
uint32_t justLetGo(const InputQueue& queue) {
    return queue.lastButtons & ~heldButtons(queue);
}

// What one event does to the frame that begins; false when it has to wait for a later frame.
struct FrameTake {
    bool pressed = false; // the frame has its one press or tap
    uint32_t tap = 0;
    bool editorShows = true;
};

// A typed command character that a frame could take, where no editor shows: dropped, leaving the
// frame to the events after it.
bool dropTyped(InputQueue& queue, const InputEvent& event, const FrameTake& frame) {
    if (!event.typed || frame.editorShows) return false;
    queue.typedDropped++;
    return true;
}

bool take(InputQueue& queue, const InputEvent& event, FrameTake& frame) {
    int held = event.kind == InputEvent::Press || event.kind == InputEvent::Release
                   ? findHeld(queue, event.key)
                   : -1;
    switch (event.kind) {
    case InputEvent::Release:
        if (held < 0) return true; // not held (or dropped when too many were): nothing to do
        if (!queue.held[held].seen) return false;
        queue.held[held] = queue.held[--queue.heldCount];
        return true;
    case InputEvent::ReleaseAll:
        if (!allHeldSeen(queue)) return false;
        queue.heldCount = 0;
        return true;
    case InputEvent::Press:
        if (held >= 0) return true; // a key repeat
        if (frame.pressed || (event.buttons & justLetGo(queue))) return false;
        if (dropTyped(queue, event, frame)) return true;
        if (queue.heldCount < INPUT_MAX_HELD)
            queue.held[queue.heldCount++] = InputHeld{event.key, event.buttons, false};
        frame.pressed = true;
        return true;
    case InputEvent::Tap:
        if (frame.pressed || (event.buttons & (queue.lastButtons | heldButtons(queue))))
            return false;
        if (dropTyped(queue, event, frame)) return true;
        frame.tap = event.buttons;
        frame.pressed = true;
        return true;
    }
    return true;
}

} // namespace

void inputQueueReset(InputQueue& queue) {
    queue.first = queue.count = queue.pasted = queue.typedDropped = 0;
    queue.heldCount = 0;
    queue.lastButtons = 0;
}

bool inputQueuePress(InputQueue& queue, uint32_t key, uint32_t buttons) {
    return push(queue, InputEvent{InputEvent::Press, false, false, key, buttons});
}

bool inputQueueRelease(InputQueue& queue, uint32_t key) {
    return push(queue, InputEvent{InputEvent::Release, false, false, key, 0});
}

bool inputQueueReleaseAll(InputQueue& queue) {
    return push(queue, InputEvent{InputEvent::ReleaseAll, false, false, 0, 0});
}

bool inputQueueTap(InputQueue& queue, uint32_t buttons, bool pasted) {
    if (!buttons) return true;
    return push(queue, InputEvent{InputEvent::Tap, pasted, false, 0, buttons});
}

bool inputQueueTyped(InputQueue& queue, uint32_t key, uint32_t buttons, bool held) {
    if (!buttons) return true;
    return push(queue, InputEvent{held ? InputEvent::Press : InputEvent::Tap, false, true,
                                  held ? key : 0, buttons});
}

size_t inputQueueCancelPaste(InputQueue& queue) {
    size_t dropped = queue.pasted, kept = 0;
    for (size_t i = 0; i < queue.count; i++) {
        const InputEvent& event = queue.events[(queue.first + i) % INPUT_MAX_EVENTS];
        if (!event.pasted) queue.events[(queue.first + kept++) % INPUT_MAX_EVENTS] = event;
    }
    queue.count = kept;
    queue.pasted = 0;
    return dropped;
}

size_t inputQueuePasting(const InputQueue& queue) {
    return queue.pasted;
}

bool inputQueueIdle(const InputQueue& queue) {
    return queue.count == 0 && queue.heldCount == 0 && queue.lastButtons == 0;
}

// While an event waits, a key that a frame has seen held may still be let go: a tap of its button
// waits for exactly that release.
void releaseBehindWaiting(InputQueue& queue) {
    size_t kept = 1;
    for (size_t i = 1; i < queue.count; i++) {
        const InputEvent& event = queue.events[(queue.first + i) % INPUT_MAX_EVENTS];
        int held = event.kind == InputEvent::Release ? findHeld(queue, event.key) : -1;
        if (held >= 0 && queue.held[held].seen) {
            queue.held[held] = queue.held[--queue.heldCount];
            continue;
        }
        queue.events[(queue.first + kept++) % INPUT_MAX_EVENTS] = event;
    }
    queue.count = kept;
}

uint32_t inputQueueSample(InputQueue& queue, bool editorShows) {
    FrameTake frame;
    frame.editorShows = editorShows;
    while (queue.count && take(queue, front(queue), frame))
        pop(queue);
    if (queue.count > 1) releaseBehindWaiting(queue);
    for (int i = 0; i < queue.heldCount; i++)
        queue.held[i].seen = true;
    queue.lastButtons = heldButtons(queue) | frame.tap;
    return queue.lastButtons;
}
