#include <gtest/gtest.h>

#include <vector>

#include "hosts/terminal/terminal_buttons.h"
#include "platform/handheld.h"

namespace {

std::vector<uint32_t> frames(ButtonQueue& queue, int count) {
    std::vector<uint32_t> held;
    held.reserve(count);
    for (int i = 0; i < count; i++)
        held.push_back(buttonsSample(queue));
    return held;
}

// Presses without releases: every press is held one frame; none is lost, and a press of what
// the last frame held waits until a frame has let it go.
TEST(TerminalButtons, PressesAreQueuedTaps) {
    static ButtonQueue queue;
    buttonsReset(queue, false);
    buttonsPress(queue, 'a', KEY_A);
    buttonsPress(queue, 'a', KEY_A);
    buttonsPress(queue, 's', KEY_B);
    buttonsPress(queue, 'a', KEY_A);
    buttonsRelease(queue, 'a'); // no meaning without reported releases
    EXPECT_EQ(frames(queue, 6), (std::vector<uint32_t>{KEY_A, 0, KEY_A, KEY_B, KEY_A, 0}));
}

TEST(TerminalButtons, ReportedReleasesHoldTheKey) {
    static ButtonQueue queue;
    buttonsReset(queue, true);
    buttonsPress(queue, 'a', KEY_A);
    EXPECT_EQ(frames(queue, 2), (std::vector<uint32_t>{KEY_A, KEY_A}));
    buttonsPress(queue, 's', KEY_B);
    EXPECT_EQ(frames(queue, 1), std::vector<uint32_t>{KEY_A | KEY_B});
    buttonsRelease(queue, 'a');
    EXPECT_EQ(frames(queue, 1), std::vector<uint32_t>{KEY_B});
    buttonsReleaseAll(queue);
    EXPECT_EQ(frames(queue, 1), std::vector<uint32_t>{0});
}

TEST(TerminalButtons, PressAndReleaseWithinAFrameStillHoldOneFrame) {
    static ButtonQueue queue;
    buttonsReset(queue, true);
    buttonsPress(queue, 'a', KEY_A);
    buttonsRelease(queue, 'a');
    EXPECT_EQ(frames(queue, 2), (std::vector<uint32_t>{KEY_A, 0}));
    // Twice within a frame: the second press comes after a frame without the button.
    buttonsPress(queue, 'a', KEY_A);
    buttonsRelease(queue, 'a');
    buttonsPress(queue, 'a', KEY_A);
    buttonsRelease(queue, 'a');
    EXPECT_EQ(frames(queue, 4), (std::vector<uint32_t>{KEY_A, 0, KEY_A, 0}));
}

TEST(TerminalButtons, TapWaitsWhileAKeyHoldsItsButton) {
    static ButtonQueue queue;
    buttonsReset(queue, true);
    buttonsPress(queue, 'a', KEY_A);
    buttonsTap(queue, KEY_A);
    EXPECT_EQ(frames(queue, 2), (std::vector<uint32_t>{KEY_A, KEY_A}));
    buttonsRelease(queue, 'a');
    EXPECT_EQ(frames(queue, 3), (std::vector<uint32_t>{0, KEY_A, 0}));
}

} // namespace
