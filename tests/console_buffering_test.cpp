// The routed standard output is fully buffered; these prove that nobody can tell: the bytes are on
// the screen, with the cursor after them, wherever the screen, a cursor or the current console can
// be seen or changed. And the console's fast path for runs of glyphs draws exactly what one byte
// at a time draws.
#include <gtest/gtest.h>
#include <string.h>

#include <random>
#include <string>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/stdout_route.h"
#include "system/interpreter/interpreter.h"
#include "system/program/state.h"

namespace {

PrintConsole first, second;

// What a host saw at its callbacks: the first console's cursor column and its first row's text.
int seenColumn = -1;
std::string seenRow;

void look(void) {
    seenColumn = first.cursorX; // read straight from the console, as a host may
    const Screen& top = consoleScreen(GFX_TOP);
    seenRow.assign((const char*)top.cells[0], 8);
}

u32 noButtons(void) {
    return 0;
}
bool keepGoing(void) {
    return true;
}
bool pollAndLook(void) {
    look();
    return true;
}
const Host lookingHost = {noButtons, keepGoing, look, pollAndLook, look};

std::string rowText(gfxScreen_t screen, int row, int from, int count) {
    return std::string((const char*)consoleScreen(screen).cells[row] + from, count);
}

FILE* const realStdout = stdout;

// Writes text to the routed standard output, where it stays in the stream's buffer; the test's own
// messages go to the real standard output again.
void say(const char* text) {
    stdoutRouteToConsole();
    fputs(text, stdout);
    stdout = realStdout;
}

class ConsoleBuffering : public testing::Test {
  protected:
    void SetUp() override {
        platformStart(&lookingHost, 0);
        consoleInit(GFX_TOP, &first);
        consoleInit(GFX_BOTTOM, &second);
        consoleSelect(&first);
        seenColumn = -1;
        seenRow.clear();
    }
    void TearDown() override { stdoutRouteFlush(); }
};

TEST_F(ConsoleBuffering, ConsoleCallsSeeEveryByteWrittenBeforeThem) {
    say("top");
    consoleSelect(&second); // "top" belongs to the first console
    say("bottom");
    EXPECT_EQ("top", rowText(GFX_TOP, 0, 0, 3));
    EXPECT_EQ("bottom", rowText(GFX_BOTTOM, 0, 0, 6));

    consoleSelect(&first);
    say("++");
    consoleSetWindow(&first, 10, 2, 20, 5); // "++" lands at the old cursor, before the move
    EXPECT_EQ("top++", rowText(GFX_TOP, 0, 0, 5));
    say("xy");
    consoleClear(); // "xy" is drawn, then blanked with the window
    EXPECT_EQ("  ", rowText(GFX_TOP, 2, 10, 2));
    EXPECT_EQ(0, first.cursorX);
}

TEST_F(ConsoleBuffering, FrameEndAndExitSeeTheCursorAfterTheBytes) {
    say("abc");
    gspWaitForVBlank();
    EXPECT_EQ(3, seenColumn);
    EXPECT_EQ("abc     ", seenRow);
    say("de");
    gfxExit();
    EXPECT_EQ(5, seenColumn);
}

TEST_F(ConsoleBuffering, ThePollDuringARunSeesTheOutputSoFar) {
    for (RunResult (*executor)(void) : {runCodeFast, runCodePlain}) {
        programReset();
        strcpy(program.code, "++++++++[>++++++++<-]>+.+.+[+]"); // "AB", then 2^32 passes
        platformStart(&lookingHost, 200000);
        consoleInit(GFX_TOP, &first);
        seenColumn = -1;
        stdoutRouteToConsole();
        executor();
        stdout = realStdout;
        EXPECT_EQ(2, seenColumn) << (executor == runCodeFast ? "fast" : "plain");
        EXPECT_EQ("AB      ", seenRow);
    }
}

// The run path of consoleWrite against one consoleWriteByte per byte, on random text (glyphs,
// newlines, tabs, returns, backspaces, NUL) in random windows, some reaching off the screen.
TEST(ConsoleGlyphRuns, DrawExactlyWhatSingleBytesDraw) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 3000; trial++) {
        int x = (int)(random() % 60) - 5, y = (int)(random() % 70) - 3;
        int width = 1 + (int)(random() % 55), height = 1 + (int)(random() % 45);
        std::string text;
        int length = (int)(random() % 400);
        for (int i = 0; i < length; i++) {
            int pick = (int)(random() % 40);
            text += pick == 0   ? '\n'
                    : pick == 1 ? '\t'
                    : pick == 2 ? '\b'
                    : pick == 3 ? '\r'
                    : pick == 4 ? '\0'
                    : pick == 5 ? (char)(1 + random() % 13) // the glyphs among the controls
                                : (char)(32 + random() % 224);
        }
        // The screen full of glyphs first, so that a cell moved or blanked outside the window
        // shows.
        std::string glyphs;
        for (int i = 0; i < SCREEN_ROWS * SCREEN_TOP_COLUMNS; i++)
            glyphs += (char)(33 + random() % 90);
        PrintConsole whole, console;
        auto fillScreen = [&] {
            consoleResetScreens();
            consoleInit(GFX_TOP, &whole);
            consoleWrite(glyphs.data(), glyphs.size());
            consoleSelect(&console);
        };
        consoleInit(GFX_TOP, &console);
        consoleSetWindow(&console, x, y, width, height);
        fillScreen();
        console.cursorX = (int)(random() % (width + 1));
        PrintConsole start = console;
        consoleWrite(text.data(), text.size());
        PrintConsole afterRuns = console;
        Screen screenAfterRuns = consoleScreen(GFX_TOP);

        fillScreen();
        console = start;
        for (char c : text)
            consoleWriteByte(&console, (u8)c);
        ASSERT_EQ(afterRuns.cursorX, console.cursorX) << trial;
        ASSERT_EQ(afterRuns.cursorY, console.cursorY) << trial;
        ASSERT_EQ(0, memcmp(screenAfterRuns.cells, consoleScreen(GFX_TOP).cells,
                            sizeof screenAfterRuns.cells))
            << trial;
    }
}

} // namespace
