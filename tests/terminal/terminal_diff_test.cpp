#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "hosts/base/utf8.h"
#include "hosts/terminal/terminal_diff.h"

namespace {

// What a terminal with no wrap at the margin makes of cursor moves, the two sets of colours and
// UTF-8 text: each cell it writes is marked as a screen cell where the screens' colours are on.
void play(const std::string& bytes, Picture& screen) {
    int column = 0, row = 0;
    uint32_t colours = 0;
    for (size_t i = 0; i < bytes.size();) {
        unsigned char c = (unsigned char)bytes[i];
        if (c == 0x1b) {
            ASSERT_EQ(bytes[i + 1], '[');
            size_t end = bytes.find_first_of("Hm", i);
            ASSERT_NE(end, std::string::npos);
            std::string sequence = bytes.substr(i, end + 1 - i);
            i = end + 1;
            if (sequence == SCREEN_COLOURS) {
                colours = CELL_SCREEN;
                continue;
            }
            if (sequence == DEFAULT_COLOURS || sequence == HIGHLIGHT_COLOURS) {
                colours = sequence == HIGHLIGHT_COLOURS ? CELL_HIGHLIGHT : 0;
                continue;
            }
            ASSERT_EQ(sscanf(sequence.c_str() + 2, "%d;%dH", &row, &column), 2) << sequence;
            row--, column--;
            continue;
        }
        uint32_t code;
        int length = utf8Decode(&bytes[i], bytes.size() - i, code);
        ASSERT_GT(length, 0) << "no UTF-8 at byte " << i;
        i += (size_t)length;
        ASSERT_LT(column, screen.columns);
        screen.at(column, row) = code | colours;
        if (column < screen.columns - 1) column++;
    }
}

TEST(TerminalDiff, NothingChangedWritesNothing) {
    Picture shown, next;
    pictureResize(next, 20, 5, 'a');
    std::string out;
    appendChanges(shown, next, out, Drawing{});
    // All of it the first time: the colours, then a move (6 bytes) and a run (20) per row.
    EXPECT_EQ(out.size(), strlen(DEFAULT_COLOURS) + 130);
    out.clear();
    appendChanges(shown, next, out, Drawing{});
    EXPECT_EQ(out, "");
}

TEST(TerminalDiff, WritesOnlyChangedCells) {
    Picture shown, next;
    pictureResize(next, 20, 5, ' ');
    std::string out;
    appendChanges(shown, next, out, Drawing{});
    next.at(3, 2) = 0x263A;
    next.at(6, 2) = 'b';  // near: the cells between are written again
    next.at(19, 2) = 'c'; // far: a move
    next.at(0, 4) = 'd';
    out.clear();
    appendChanges(shown, next, out, Drawing{});
    EXPECT_EQ(out, "\x1b[3;4H\x1b[0m\xe2\x98\xba  b\x1b[3;20Hc\x1b[5;1Hd");
}

// The colours change only where a screen or a highlight begins or ends; without screen colours
// only highlights (reverse video, no colour) change them.
TEST(TerminalDiff, ColoursChangeAtTheScreensEdges) {
    Picture shown, next;
    pictureResize(next, 7, 1, ' ');
    next.at(2, 0) = 'a' | CELL_SCREEN;
    next.at(3, 0) = 'b' | CELL_SCREEN;
    next.at(6, 0) = 'c' | CELL_HIGHLIGHT;
    std::string out;
    appendChanges(shown, next, out, Drawing{});
    EXPECT_EQ(out, "\x1b[1;1H\x1b[0m  \x1b[0;37;40mab\x1b[0m  \x1b[0;7mc");
    Picture plainShown;
    out.clear();
    appendChanges(plainShown, next, out, Drawing{false, false});
    EXPECT_EQ(out, "\x1b[1;1H\x1b[0m  ab  \x1b[0;7mc");
}

// Random pictures, changed at random: what the terminal shows afterwards is the new picture.
TEST(TerminalDiff, TerminalEndsUpShowingTheNextPicture) {
    srand(7);
    const uint32_t glyphs[] = {
        ' ', 'a', '+', 0x2500, 0x263A | CELL_SCREEN, 0xE9 | CELL_SCREEN, 'p' | CELL_HIGHLIGHT};
    Picture shown, next, terminal;
    pictureResize(next, 31, 9, ' ');
    pictureResize(terminal, 31, 9, 0);
    for (int round = 0; round < 50; round++) {
        int changes = rand() % 40;
        for (int i = 0; i < changes; i++)
            next.cells[rand() % next.cells.size()] = glyphs[rand() % 7];
        std::string out;
        appendChanges(shown, next, out, Drawing{});
        play(out, terminal);
        ASSERT_EQ(terminal.cells, next.cells) << "round " << round;
    }
}

// A locale that is not UTF-8: every cell as one ASCII character, frames from - | +.
TEST(TerminalDiff, AsciiStandsInForEveryGlyph) {
    Picture shown, next;
    pictureResize(next, 12, 1, ' ');
    const uint32_t cells[] = {0x250C, 0x2500, 0x2502, 0x2524, 'a' | CELL_SCREEN,
                              0x00B7, 0x263A, 0x2592, 0x25BA, 0xE9,
                              0x2551, 0x255D};
    for (int i = 0; i < 12; i++)
        next.at(i, 0) = cells[i];
    std::string out;
    appendChanges(shown, next, out, Drawing{false, true});
    EXPECT_EQ(out, "\x1b[1;1H\x1b[0m+-|+a.?#>?|+");
}

TEST(TerminalDiff, TheClipboardTakesTheTextInBase64) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xe2\x98\xba\n", "4pi6Cg=="}};
    for (auto [text, encoded] : cases) {
        std::string out;
        appendClipboard(text, out);
        EXPECT_EQ(out, std::string("\x1b]52;c;") + encoded + "\x07") << text;
    }
}

} // namespace
