/*
 * Drives the handheld's key, main loop and frame calls against testHost, whose fields set the
 * input and count the blanks, with testHostStart called first wherever that host is used.
 */
#include <gtest/gtest.h>

#include "tests/test_host.h"

namespace {

// The held keys must be set before the scan, since hidKeysDown answers from the last scan.
u32 scan(u32 held) {
    testHost.held = held;
    hidScanInput();
    return hidKeysDown();
}

TEST(Keys, MasksJoinTheDpadAndTheCirclePad) {
    EXPECT_EQ((u32)KEY_UP, 0x40000040u);
    EXPECT_EQ((u32)KEY_DOWN, 0x80000080u);
    EXPECT_EQ((u32)KEY_LEFT, 0x20000020u);
    EXPECT_EQ((u32)KEY_RIGHT, 0x10000010u);
    EXPECT_EQ((u32)(KEY_A | KEY_B | KEY_SELECT | KEY_START | KEY_R | KEY_L | KEY_X | KEY_Y),
              0xF0Fu);
}

TEST(Keys, AKeyThatGoesDownCountsOnce) {
    testHostStart();
    EXPECT_EQ(scan(KEY_A), (u32)KEY_A);   // before the first scan nothing counts as held
    EXPECT_EQ(hidKeysDown(), (u32)KEY_A); // the same set until the next scan
    EXPECT_EQ(scan(KEY_A), 0u);
    // A was down at the last scan already, so only the two new keys count.
    EXPECT_EQ(scan(KEY_A | KEY_B | KEY_DUP), (u32)(KEY_B | KEY_DUP));
    EXPECT_EQ(scan(0), 0u);
    EXPECT_EQ(scan(KEY_A), (u32)KEY_A);
}

TEST(Keys, TheCirclePadCountsAsItsDirection) {
    testHostStart();
    EXPECT_TRUE(scan(KEY_CPAD_UP) & KEY_UP);
    EXPECT_FALSE(scan(KEY_CPAD_UP | KEY_DUP) & KEY_CPAD_UP); // still held: only the d-pad went down
}

TEST(MainLoop, SaysNoForGoodOnceTheHostAsksToClose) {
    testHostStart();
    EXPECT_TRUE(aptMainLoop());
    testHost.running = false;
    EXPECT_FALSE(aptMainLoop());
    // The host's flag goes back to true, yet the answer stays no: the first refusal is remembered.
    testHost.running = true;
    EXPECT_FALSE(aptMainLoop());
}

TEST(Frames, TheVerticalBlankEndsTheFrameAtTheHost) {
    testHostStart();
    gfxFlushBuffers();
    gfxSwapBuffers();
    gspWaitForVBlank();
    EXPECT_EQ(testHost.vblanks, 1);
}

} // namespace
