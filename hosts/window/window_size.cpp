/*
 * Sizes the window by whole-number scales of the canvas, keeping no state: a step only returns the
 * new scale.
 */
#include "hosts/window/window_size.h"

#include <algorithm>

namespace {

WindowCanvas canvasOf(const SizeChoice& choice) {
    return windowCanvas(choice.layout, choice.shown, choice.panel);
}

// Division rounds down and the tighter side decides: a 400x480 canvas in 1000x1500 gives min(2, 3)
// = 2. A canvas larger than the room gives 0, raised to 1, so the window can exceed the room.
int largestFitting(const WindowCanvas& canvas, SizePixels room) {
    return std::max(1, std::min(room.width / canvas.width, room.height / canvas.height));
}

} // namespace

int windowSizeScale(const SizeChoice& choice, SizePixels room) {
    return std::max(1, std::min(choice.scale, largestFitting(canvasOf(choice), room)));
}

SizePixels windowSizeOf(const SizeChoice& choice, SizePixels room) {
    WindowCanvas canvas = canvasOf(choice);
    int scale = windowSizeScale(choice, room);
    return {canvas.width * scale, canvas.height * scale};
}

int windowSizeStep(const SizeChoice& choice, SizePixels room, int step) {
    // Steps count from the shown scale: with 5 chosen but 3 fitting, a step down gives 2, not 4.
    int shown = windowSizeScale(choice, room);
    int next = std::max(1, std::min(shown + step, largestFitting(canvasOf(choice), room)));
    return next == shown && step > 0 ? choice.scale : next; // no room to grow: the choice stays
}
