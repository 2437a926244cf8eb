#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "hosts/terminal/terminal_diff.h"
#include "hosts/terminal/terminal_layout.h"
#include "hosts/terminal/terminal_picture.h"

namespace {

const std::optional<Layout> NONE; // no preferred layout, or none fits

TEST(TerminalLayout, ChoosesTheFirstLayoutThatFits) {
    struct Case {
        int columns, rows;
        std::optional<Layout> preferred, expected;
    } cases[] = {
        {93, 32, NONE, Layout::Side},
        {200, 100, NONE, Layout::Side},
        {92, 63, NONE, Layout::Stacked},
        {52, 63, NONE, Layout::Stacked},
        {92, 62, NONE, Layout::Single},
        {52, 32, NONE, Layout::Single},
        {51, 63, NONE, NONE},
        {93, 31, NONE, NONE},
        {80, 24, NONE, NONE},
        {200, 100, Layout::Stacked, Layout::Stacked},
        {200, 100, Layout::Single, Layout::Single},
        {100, 40, Layout::Stacked, Layout::Side}, // the preference does not fit
        {60, 40, Layout::Side, Layout::Single},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseLayout(c.columns, c.rows, c.preferred), c.expected)
            << c.columns << "x" << c.rows;
}

// Where each screen's top-left cell goes: centred, frames sharing their borders.
TEST(TerminalLayout, PlacesTheScreens) {
    Placement side = placeScreens(Layout::Side, 95, 34, false);
    EXPECT_TRUE(side.screens[0].shown && side.screens[1].shown);
    EXPECT_EQ(side.screens[0].column, 2);
    EXPECT_EQ(side.screens[0].row, 2);
    EXPECT_EQ(side.screens[1].column, 53);
    EXPECT_EQ(side.screens[1].row, 2);

    Placement stacked = placeScreens(Layout::Stacked, 52, 63, false);
    EXPECT_EQ(stacked.screens[0].column, 1);
    EXPECT_EQ(stacked.screens[1].column, 6); // centred under the top screen
    EXPECT_EQ(stacked.screens[1].row, 32);

    Placement top = placeScreens(Layout::Single, 52, 33, false);
    EXPECT_TRUE(top.screens[0].shown);
    EXPECT_FALSE(top.screens[1].shown);
    EXPECT_EQ(top.hintRow, 32);
    Placement bottom = placeScreens(Layout::Single, 52, 32, true);
    EXPECT_FALSE(bottom.screens[0].shown);
    EXPECT_EQ(bottom.screens[1].column, 6);
    EXPECT_EQ(bottom.hintRow, -1); // no room for it
}

struct Screens {
    Screen top, bottom;
    const Screen* both[2] = {&top, &bottom};

    Screens() {
        top.columns = 50;
        bottom.columns = 40;
        memset(top.cells, ' ', sizeof top.cells);
        memset(bottom.cells, ' ', sizeof bottom.cells);
        top.cells[0][0] = 'T';
        top.cells[29][49] = 1; // a smiling face in code page 437
        bottom.cells[0][0] = 'B';
    }
};

std::string text(const Picture& picture, int column, int row, int length) {
    std::string out;
    for (int i = 0; i < length; i++)
        appendUtf8(picture.at(column + i, row), out);
    return out;
}

TEST(TerminalPicture, SideBySideShareABorder) {
    Screens screens;
    Picture picture;
    pictureResize(picture, 93, 32, ' ');
    drawPicture(picture, placeScreens(Layout::Side, 93, 32, false), screens.both);
    EXPECT_EQ(text(picture, 50, 0, 3), "─┬─");
    EXPECT_EQ(text(picture, 0, 1, 2), "│T");
    EXPECT_EQ(text(picture, 49, 30, 4), " ☺│ ");
    EXPECT_EQ(text(picture, 51, 1, 2), "│B");
    EXPECT_EQ(text(picture, 0, 31, 2), "└─");
    EXPECT_EQ(text(picture, 50, 31, 3), "─┴─");
    EXPECT_EQ(text(picture, 91, 31, 2), "─┘");
}

TEST(TerminalPicture, StackedJoinsTheNarrowerFrame) {
    Screens screens;
    Picture picture;
    pictureResize(picture, 52, 63, ' ');
    drawPicture(picture, placeScreens(Layout::Stacked, 52, 63, false), screens.both);
    EXPECT_EQ(text(picture, 0, 31, 7), "└────┬─");
    EXPECT_EQ(text(picture, 45, 31, 7), "─┬────┘");
    EXPECT_EQ(text(picture, 5, 32, 3), "│B ");
    EXPECT_EQ(text(picture, 0, 32, 1), " "); // row 30 of the top screen is not drawn
    EXPECT_EQ(text(picture, 5, 62, 2), "└─");
}

TEST(TerminalPicture, SingleScreenShowsTheSwapHint) {
    Screens screens;
    Picture picture;
    pictureResize(picture, 60, 40, ' ');
    Placement placement = placeScreens(Layout::Single, 60, 40, true);
    drawPicture(picture, placement, screens.both);
    EXPECT_EQ(text(picture, placement.screens[1].column - 1, placement.screens[1].row, 2), "│B");
    EXPECT_EQ(text(picture, 20, placement.hintRow, 19), "Tab: the top screen");
}

TEST(TerminalPicture, TooSmallSaysWhatItNeedsAndHas) {
    Screens screens;
    Picture picture;
    pictureResize(picture, 80, 24, ' ');
    drawPicture(picture, placeScreens(NONE, 80, 24, false), screens.both);
    std::string row = text(picture, 0, 12, 80);
    const std::string message = "pocketbf needs a terminal of 52x32; this one is 80x24";
    EXPECT_EQ(row.substr(13, message.size()), message);
    EXPECT_EQ(row.find_first_not_of(' '), 13u);
    EXPECT_EQ(row.find_last_not_of(' '), 13 + message.size() - 1);
    Picture narrow;
    pictureResize(narrow, 40, 3, ' ');
    drawPicture(narrow, placeScreens(NONE, 40, 3, false), screens.both);
    EXPECT_EQ(text(narrow, 0, 1, 40), "     pocketbf needs 52x32, has 40x3     ");
    Picture tiny;
    pictureResize(tiny, 10, 3, ' ');
    drawPicture(tiny, placeScreens(NONE, 10, 3, false), screens.both);
    EXPECT_EQ(text(tiny, 0, 1, 10), "needs 52x3");
}

} // namespace
