#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "hosts/terminal/terminal_diff.h"
#include "hosts/terminal/terminal_layout.h"
#include "hosts/terminal/terminal_picture.h"

namespace {

const std::optional<Layout> ANY; // no preferred layout

std::string describe(std::optional<Arrangement> a) {
    if (!a) return "too small";
    const char* layouts[] = {"stacked", "side", "single"};
    const char* fits[] = {"framed", "unframed", "folded"};
    return std::string(layouts[(int)a->layout]) + " " + fits[(int)a->fit];
}

// The ladder: whole frames and a status line, then frames without top and bottom lines, then one
// folded screen, then the size message.
TEST(TerminalLayout, ChoosesTheFirstArrangementThatFits) {
    struct Case {
        int columns, rows;
        std::optional<Layout> preferred;
        const char* expected;
    } cases[] = {
        {93, 33, ANY, "side framed"},
        {200, 100, ANY, "side framed"},
        {92, 64, ANY, "stacked framed"},
        {52, 64, ANY, "stacked framed"},
        {92, 63, ANY, "single framed"},
        {52, 33, ANY, "single framed"},
        {93, 32, ANY, "side unframed"}, // 32 rows: frames and the status line do not both fit
        {91, 30, ANY, "side unframed"},
        {100, 30, ANY, "side unframed"},
        {90, 31, ANY, "single unframed"},
        {52, 32, ANY, "single unframed"},
        {50, 31, ANY, "single unframed"},
        {51, 64, ANY, "single unframed"},
        {90, 30, ANY, "single folded"}, // one screen and its Tab hint: folded
        {80, 25, ANY, "single folded"},
        {80, 24, ANY, "single folded"},
        {200, 29, ANY, "single folded"},
        {50, 16, ANY, "single folded"},
        {49, 40, ANY, "too small"},
        {80, 15, ANY, "too small"},
        {200, 100, Layout::Stacked, "stacked framed"},
        {200, 100, Layout::Single, "single framed"},
        {100, 40, Layout::Stacked, "side framed"}, // the preference does not fit
        {60, 40, Layout::Side, "single framed"},
        {100, 31, Layout::Single, "single unframed"},
        {100, 31, Layout::Stacked, "side unframed"},
        {80, 24, Layout::Side, "single folded"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(chooseLayout(c.columns, c.rows, c.preferred)), c.expected)
            << c.columns << "x" << c.rows;
}

// Where each screen's top-left cell goes: centred above the status line, frames sharing their
// borders.
TEST(TerminalLayout, PlacesTheScreens) {
    const Arrangement sideFramed{Layout::Side, Fit::Framed};
    Placement side = placeScreens(sideFramed, 95, 35, false);
    EXPECT_TRUE(side.screens[0].shown && side.screens[1].shown);
    EXPECT_EQ(side.screens[0].column, 2);
    EXPECT_EQ(side.screens[0].row, 2);
    EXPECT_EQ(side.screens[1].column, 53);
    EXPECT_EQ(side.screens[1].row, 2);
    EXPECT_EQ(side.statusRow, 34);

    Placement stacked = placeScreens(Arrangement{Layout::Stacked, Fit::Framed}, 52, 64, false);
    EXPECT_EQ(stacked.screens[0].column, 1);
    EXPECT_EQ(stacked.screens[1].column, 6); // centred under the top screen
    EXPECT_EQ(stacked.screens[1].row, 32);

    Placement top = placeScreens(Arrangement{Layout::Single, Fit::Framed}, 52, 33, false);
    EXPECT_TRUE(top.screens[0].shown);
    EXPECT_FALSE(top.screens[1].shown);
    EXPECT_EQ(top.statusRow, 32);
    Placement bottom = placeScreens(Arrangement{Layout::Single, Fit::Framed}, 52, 33, true);
    EXPECT_FALSE(bottom.screens[0].shown);
    EXPECT_EQ(bottom.screens[1].column, 6);

    // No top and bottom lines; the side lines where they fit.
    Placement wide = placeScreens(Arrangement{Layout::Side, Fit::Unframed}, 93, 30, false);
    EXPECT_TRUE(wide.sideLines);
    EXPECT_EQ(wide.screens[0].column, 1);
    EXPECT_EQ(wide.screens[0].row, 0);
    EXPECT_EQ(wide.statusRow, -1); // the screens take every row
    Placement narrow = placeScreens(Arrangement{Layout::Side, Fit::Unframed}, 91, 31, false);
    EXPECT_FALSE(narrow.sideLines);
    EXPECT_EQ(narrow.screens[0].column, 0);
    EXPECT_EQ(narrow.screens[1].column, 51);
    EXPECT_EQ(narrow.statusRow, 30);

    Placement folded = placeScreens(Arrangement{Layout::Single, Fit::Folded}, 80, 24, false);
    EXPECT_EQ(folded.screens[0].column, 15);
    EXPECT_EQ(folded.screens[0].row, 0);
    EXPECT_EQ(folded.foldRows, 23);
    EXPECT_EQ(folded.statusRow, 23);
}

struct Screens {
    Screen top, bottom;
    ScreenView view{{&top, &bottom}};

    Screens() {
        top.columns = 50;
        bottom.columns = 40;
        memset(top.cells, ' ', sizeof top.cells);
        memset(bottom.cells, ' ', sizeof bottom.cells);
        top.cells[0][0] = 'T';
        top.cells[29][49] = 1; // a smiling face in code page 437
        bottom.cells[0][0] = 'B';
        bottom.cells[1][0] = 'b';
    }
};

std::string text(const Picture& picture, int column, int row, int length) {
    std::string out;
    for (int i = 0; i < length; i++)
        appendUtf8(picture.at(column + i, row) & CELL_CODE_POINT, out);
    return out;
}

std::string rowText(const Picture& picture, int row) {
    std::string out = text(picture, 0, row, picture.columns);
    return out.erase(out.find_last_not_of(' ') + 1);
}

Picture draw(const Screens& screens, int columns, int rows, bool showBottom = false,
             std::optional<Layout> preferred = ANY) {
    Picture picture;
    pictureResize(picture, columns, rows, ' ');
    drawPicture(picture,
                placeScreens(chooseLayout(columns, rows, preferred), columns, rows, showBottom),
                screens.view, showBottom);
    return picture;
}

TEST(TerminalPicture, SideBySideShareABorder) {
    Screens screens;
    Picture picture = draw(screens, 93, 33);
    EXPECT_EQ(text(picture, 50, 0, 3), "─┬─");
    EXPECT_EQ(text(picture, 0, 1, 2), "│T");
    EXPECT_EQ(text(picture, 49, 30, 4), " ☺│ ");
    EXPECT_EQ(text(picture, 51, 1, 2), "│B");
    EXPECT_EQ(text(picture, 0, 31, 2), "└─");
    EXPECT_EQ(text(picture, 50, 31, 3), "─┴─");
    EXPECT_EQ(text(picture, 91, 31, 2), "─┘");
    EXPECT_NE(rowText(picture, 32).find("Ctrl+C: quit"), std::string::npos);
}

TEST(TerminalPicture, StackedJoinsTheNarrowerFrame) {
    Screens screens;
    Picture picture = draw(screens, 52, 64, false, Layout::Stacked);
    EXPECT_EQ(text(picture, 0, 31, 7), "└────┬─");
    EXPECT_EQ(text(picture, 45, 31, 7), "─┬────┘");
    EXPECT_EQ(text(picture, 5, 32, 3), "│B ");
    EXPECT_EQ(text(picture, 0, 32, 1), " "); // row 30 of the top screen is not drawn
    EXPECT_EQ(text(picture, 5, 62, 2), "└─");
}

// Without top and bottom lines: side by side keeps the line between the screens, and the outer
// lines only where they fit.
TEST(TerminalPicture, UnframedKeepsTheLineBetweenTheScreens) {
    Screens screens;
    Picture narrow = draw(screens, 91, 31);
    EXPECT_EQ(text(narrow, 0, 0, 1), "T");
    EXPECT_EQ(text(narrow, 49, 29, 3), "☺│ ");
    EXPECT_EQ(text(narrow, 50, 0, 2), "│B");
    EXPECT_EQ(rowText(narrow, 30).find("Tab"), std::string::npos); // both screens are there
    Picture wide = draw(screens, 100, 30);
    EXPECT_EQ(text(wide, 3, 0, 2), "│T");
    EXPECT_EQ(text(wide, 95, 29, 1), "│");
}

// At 32 rows one screen shows without top and bottom lines, and the status line says how to see
// the other one.
TEST(TerminalPicture, TheStatusLineShowsTheTabHintAt32Rows) {
    Screens screens;
    Picture top = draw(screens, 52, 32);
    EXPECT_EQ(text(top, 0, 0, 2), "│T");
    EXPECT_EQ(text(top, 0, 29, 1), "│");
    EXPECT_EQ(rowText(top, 31), "   Tab: the bottom screen  Ctrl+C: quit  ?: keys");
    Picture bottom = draw(screens, 52, 32, true);
    EXPECT_EQ(text(bottom, 5, 0, 2), "│B");
    EXPECT_NE(rowText(bottom, 31).find("Tab: the top screen"), std::string::npos);
}

// The fullscreen run's one-line prompt on the hidden bottom screen: under the folded top screen,
// or at the head of the status line where the top screen takes its rows.
TEST(TerminalPicture, ThePromptOfTheHiddenScreenIsShown) {
    Screens screens;
    screens.bottom.cells[1][0] = ' ';
    memcpy(&screens.bottom.cells[0][0], "Press A", 7);
    Picture folded = draw(screens, 80, 24);
    EXPECT_EQ(rowText(folded, 0),
              "              │T                                                 │");
    EXPECT_EQ(rowText(folded, 1),
              "              │              ··· 28 blank rows ···               │");
    EXPECT_EQ(rowText(folded, 2),
              "              │                                                 ☺│");
    EXPECT_EQ(rowText(folded, 3),
              "              │     Press A                                      │");
    EXPECT_EQ(rowText(folded, 4), "");
    Picture framed = draw(screens, 60, 40);
    EXPECT_EQ(rowText(framed, 39).substr(0, 41), "   Press A  Tab: the bottom screen  Ctrl+");
}

// Only the screens' own cells take the screens' colours: frames, markers and the status line keep
// the terminal's.
TEST(TerminalPicture, OnlyScreenCellsAreMarked) {
    Screens screens;
    Picture folded = draw(screens, 80, 24);
    EXPECT_TRUE(folded.at(15, 0) & CELL_SCREEN);
    EXPECT_TRUE(folded.at(64, 0) & CELL_SCREEN);
    EXPECT_FALSE(folded.at(14, 0) & CELL_SCREEN); // the frame's line
    EXPECT_FALSE(folded.at(16, 1) & CELL_SCREEN); // a marker row
    EXPECT_FALSE(folded.at(0, 0) & CELL_SCREEN);  // the margin
    for (int column = 0; column < 80; column++)
        EXPECT_FALSE(folded.at(column, 23) & CELL_SCREEN); // the status line
}

// The inspector beside the screens where the columns allow, else in the bottom screen's place; the
// legend in a box in the middle, over everything but the status line.
TEST(TerminalPicture, PanelsGoWhereThereIsRoom) {
    Screens screens;
    char code[] = "+[";
    s32 cells[SYSTEM_TAPE_SIZE] = {}, stack[SYSTEM_LOOP_SLOTS] = {1};
    SystemView view{
        code, 2, 0, cells, stack, 0, SYSTEM_RUN_STOPPED, 65536, SYSTEM_SCREEN_SPLIT_EDITOR};
    struct Case {
        int columns, rows;
        bool showBottom;
        PanelArea area;
    } cases[] = {
        {150, 40, false, {122, 0, 28, 39}}, // side by side, 28 columns beside them
        {120, 40, false, {65, 4, 40, 30}},  // side by side, too few beside: the bottom's place
        {80, 24, true, {20, 0, 40, 23}},    // folded: the bottom screen's place
        {52, 64, false, {6, 32, 40, 30}},   // stacked: the bottom screen's place
    };
    for (const Case& c : cases) {
        Placement placement =
            placeScreens(chooseLayout(c.columns, c.rows, ANY), c.columns, c.rows, c.showBottom);
        PanelArea area = inspectorArea(placement, c.columns, c.rows);
        EXPECT_EQ(std::vector<int>({area.column, area.row, area.width, area.height}),
                  std::vector<int>({c.area.column, c.area.row, c.area.width, c.area.height}))
            << c.columns << "x" << c.rows;
        Picture picture;
        pictureResize(picture, c.columns, c.rows, ' ');
        Panels panels;
        panels.inspect = &view;
        drawPicture(picture, placement, screens.view, c.showBottom, U"", panels);
        EXPECT_EQ(text(picture, area.column, area.row, 9), "pointer 0");
        EXPECT_FALSE(picture.at(area.column, area.row) & CELL_SCREEN);
    }
    Picture picture;
    pictureResize(picture, 80, 24, ' ');
    Panels legend;
    legend.legend = {U"first", U"last"};
    drawPicture(picture, placeScreens(chooseLayout(80, 24, ANY), 80, 24, false), screens.view,
                false, U"", legend);
    EXPECT_EQ(text(picture, 35, 9, 9), "┌───────┐");
    EXPECT_EQ(text(picture, 35, 10, 7), "│ first");
    EXPECT_EQ(text(picture, 35, 11, 6), "│ last");
}

TEST(TerminalPicture, TooSmallSaysWhatItNeedsHasAndHowToQuit) {
    Screens screens;
    Picture picture = draw(screens, 80, 15);
    const std::string message =
        "pocketbf needs a terminal of 50x16; this one is 80x15 (Ctrl+C quits)";
    EXPECT_EQ(rowText(picture, 7), "      " + message);
    EXPECT_EQ(rowText(draw(screens, 49, 3), 1), "  pocketbf needs 50x16, has 49x3; Ctrl+C quits");
    EXPECT_EQ(rowText(draw(screens, 14, 3), 1), " Ctrl+C quits");
    EXPECT_EQ(rowText(draw(screens, 5, 3), 1), "Ctrl+");
}

TEST(TerminalPicture, TheStatusLineTakesTheKeysThatFit) {
    EXPECT_EQ(statusText(40, true, false, U""), U"Tab: the bottom screen  Ctrl+C: quit");
    EXPECT_EQ(statusText(41, false, false, U""), U"Ctrl+C: quit  ?: keys  a s z x: A B X Y");
    EXPECT_EQ(statusText(24, false, false, U""), U"Ctrl+C: quit  ?: keys");
    EXPECT_EQ(statusText(22, false, false, U""), U"Ctrl+C: quit");
    EXPECT_EQ(statusText(200, false, false, U"").substr(0, 43),
              U"Ctrl+C: quit  ?: keys  a s z x: A B X Y  q:");
}

} // namespace

namespace {

// At every size from 50x16 up, the menu's every row with text is on the terminal, and the status
// line says how to quit wherever there is a row for it.
TEST(TerminalPicture, EverySizeFrom50x16UpShowsTheWholeMenu) {
    const char* menu[] = {" +--------+", " |  menu  |", " +--------+", " > Edit Code", "   Exit"};
    const int menuRows[] = {0, 1, 2, 7, 12};
    Screens screens;
    memset(screens.top.cells, ' ', sizeof screens.top.cells);
    for (int i = 0; i < 5; i++)
        memcpy(screens.top.cells[menuRows[i]], menu[i], strlen(menu[i]));
    for (int columns = 50; columns <= 100; columns++) {
        for (int rows = 16; rows <= 70; rows++) {
            Picture picture = draw(screens, columns, rows);
            std::string all;
            for (int row = 0; row < rows; row++)
                all += rowText(picture, row) + "\n";
            size_t at = 0;
            for (const char* line : menu) {
                at = all.find(line, at);
                ASSERT_NE(at, std::string::npos) << columns << "x" << rows << ": " << line << "\n"
                                                 << all;
            }
            if (!(rows == 30 && columns >= 91)) {
                EXPECT_NE(rowText(picture, rows - 1).find("Ctrl+C: quit"), std::string::npos)
                    << columns << "x" << rows;
            }
        }
    }
}

} // namespace
