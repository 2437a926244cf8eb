/*
 * Turns key events, which may come at any moment between frames, into one button mask per frame.
 * Presses and releases change the held list or the ring of taps; buttonsSample merges the two and
 * is the one place where a held key becomes marked as seen, which decides whether its release
 * takes effect at once or waits.
 */
#include "hosts/terminal/terminal_buttons.h"

namespace {

HeldKey* findHeld(ButtonQueue& queue, uint32_t key) {
    for (int i = 0; i < queue.heldCount; i++)
        if (queue.held[i].key == key) return &queue.held[i];
    return nullptr;
}

void removeHeld(ButtonQueue& queue, int index) {
    // The last entry fills the gap, so the order changes. Loops that go on after a removal
    // therefore run from the end down, where the entry moved in has been visited already.
    queue.held[index] = queue.held[--queue.heldCount];
}

} // namespace

void buttonsReset(ButtonQueue& queue, bool releasesReported) {
    queue.releasesReported = releasesReported;
    queue.heldCount = 0;
    queue.tapFirst = 0;
    queue.tapCount = 0;
    queue.lastButtons = 0;
}

void buttonsTap(ButtonQueue& queue, uint32_t buttons) {
    // A tap of no buttons would use up a frame for nothing; one that finds the queue full is
    // dropped.
    if (!buttons || queue.tapCount == BUTTONS_TAP_QUEUE) return;
    queue.taps[(queue.tapFirst + queue.tapCount++) % BUTTONS_TAP_QUEUE] = buttons;
}

void buttonsPress(ButtonQueue& queue, uint32_t key, uint32_t buttons) {
    if (!queue.releasesReported) return buttonsTap(queue, buttons);
    HeldKey* held = findHeld(queue, key);
    if (held && held->releasePending) {
        // Pressed, released and pressed again before a frame saw it: the second press is a tap.
        held->releasePending = false;
        return buttonsTap(queue, buttons);
    }
    // A repeated press of a key still down adds nothing, and a new key beyond the limit is
    // ignored.
    if (held || queue.heldCount == BUTTONS_MAX_HELD) return;
    queue.held[queue.heldCount++] = HeldKey{key, buttons, false, false};
}

void buttonsRelease(ButtonQueue& queue, uint32_t key) {
    for (int i = 0; i < queue.heldCount; i++) {
        if (queue.held[i].key != key) continue;
        if (queue.held[i].sampled)
            removeHeld(queue, i);
        else
            queue.held[i].releasePending = true;
        return;
    }
}

void buttonsReleaseAll(ButtonQueue& queue) {
    for (int i = queue.heldCount - 1; i >= 0; i--) {
        if (queue.held[i].sampled)
            removeHeld(queue, i);
        else
            queue.held[i].releasePending = true;
    }
}

uint32_t buttonsSample(ButtonQueue& queue) {
    uint32_t buttons = 0;
    for (int i = queue.heldCount - 1; i >= 0; i--) {
        buttons |= queue.held[i].buttons;
        queue.held[i].sampled = true;
        if (queue.held[i].releasePending) removeHeld(queue, i);
    }
    uint32_t tap = 0;
    // A tap waits while a key holds its buttons, and for a frame after the last one that held
    // them, so that they come up first.
    if (queue.tapCount && !(queue.taps[queue.tapFirst] & (queue.lastButtons | buttons))) {
        tap = queue.taps[queue.tapFirst];
        queue.tapFirst = (queue.tapFirst + 1) % BUTTONS_TAP_QUEUE;
        queue.tapCount--;
    }
    // Two taps of A come out as A, nothing, A, since this mask bars the second for one frame; a
    // tap of A and then one of B fill two frames in a row.
    queue.lastButtons = buttons | tap;
    return queue.lastButtons;
}
