#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "hosts/terminal/terminal_diff.h"
#include "platform/utf8.h"

namespace {

// What a terminal with no wrap at the margin makes of cursor moves and UTF-8 text.
void play(const std::string& bytes, Picture& screen) {
    int column = 0, row = 0;
    for (size_t i = 0; i < bytes.size();) {
        unsigned char c = (unsigned char)bytes[i];
        if (c == 0x1b) {
            ASSERT_EQ(bytes[i + 1], '[');
            size_t end = bytes.find('H', i);
            ASSERT_EQ(sscanf(bytes.c_str() + i + 2, "%d;%d", &row, &column), 2);
            row--, column--;
            i = end + 1;
            continue;
        }
        uint32_t code;
        int length = utf8Decode(&bytes[i], bytes.size() - i, code);
        ASSERT_GT(length, 0) << "no UTF-8 at byte " << i;
        i += (size_t)length;
        ASSERT_LT(column, screen.columns);
        screen.at(column, row) = code;
        if (column < screen.columns - 1) column++;
    }
}

TEST(TerminalDiff, NothingChangedWritesNothing) {
    Picture shown, next;
    pictureResize(next, 20, 5, 'a');
    std::string out;
    appendChanges(shown, next, out);
    EXPECT_EQ(out.size(), 5 * 6 + 100u); // all of it the first time: a move and a run per row
    out.clear();
    appendChanges(shown, next, out);
    EXPECT_EQ(out, "");
}

TEST(TerminalDiff, WritesOnlyChangedCells) {
    Picture shown, next;
    pictureResize(next, 20, 5, ' ');
    std::string out;
    appendChanges(shown, next, out);
    next.at(3, 2) = 0x263A;
    next.at(6, 2) = 'b';  // near: the cells between are written again
    next.at(19, 2) = 'c'; // far: a move
    next.at(0, 4) = 'd';
    out.clear();
    appendChanges(shown, next, out);
    EXPECT_EQ(out, "\x1b[3;4H\xe2\x98\xba  b\x1b[3;20Hc\x1b[5;1Hd");
}

// Random pictures, changed at random: what the terminal shows afterwards is the new picture.
TEST(TerminalDiff, TerminalEndsUpShowingTheNextPicture) {
    srand(7);
    const uint32_t glyphs[] = {' ', 'a', '+', 0x2500, 0x263A, 0xE9};
    Picture shown, next, terminal;
    pictureResize(next, 31, 9, ' ');
    pictureResize(terminal, 31, 9, 0);
    for (int round = 0; round < 50; round++) {
        int changes = rand() % 40;
        for (int i = 0; i < changes; i++)
            next.cells[rand() % next.cells.size()] = glyphs[rand() % 6];
        std::string out;
        appendChanges(shown, next, out);
        play(out, terminal);
        ASSERT_EQ(terminal.cells, next.cells) << "round " << round;
    }
}

} // namespace
