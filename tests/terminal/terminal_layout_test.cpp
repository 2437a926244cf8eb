#include <gtest/gtest.h>

#include <string.h>

#include <fstream>
#include <iterator>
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
        {91, 31, ANY, "side unframed"},
        {91, 30, ANY, "single folded"}, // every layout leaves the status line its row
        {100, 30, ANY, "single folded"},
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
    Placement side = placeScreens(sideFramed, 95, 35, Place::Top);
    EXPECT_TRUE(side.screens[0].shown && side.screens[1].shown);
    EXPECT_EQ(side.screens[0].column, 2);
    EXPECT_EQ(side.screens[0].row, 1);
    EXPECT_EQ(side.screens[1].column, 53);
    EXPECT_EQ(side.screens[1].row, 1);
    EXPECT_EQ(side.statusRow, 33); // two rows to spare: the status line takes two
    EXPECT_EQ(side.statusRows, 2);

    Placement stacked = placeScreens(Arrangement{Layout::Stacked, Fit::Framed}, 52, 64, Place::Top);
    EXPECT_EQ(stacked.screens[0].column, 1);
    EXPECT_EQ(stacked.screens[1].column, 6); // centred under the top screen
    EXPECT_EQ(stacked.screens[1].row, 32);

    Placement top = placeScreens(Arrangement{Layout::Single, Fit::Framed}, 52, 33, Place::Top);
    EXPECT_TRUE(top.screens[0].shown);
    EXPECT_FALSE(top.screens[1].shown);
    EXPECT_EQ(top.statusRow, 32);
    EXPECT_EQ(top.statusRows, 1);
    Placement bottom =
        placeScreens(Arrangement{Layout::Single, Fit::Framed}, 52, 33, Place::Bottom);
    EXPECT_FALSE(bottom.screens[0].shown);
    EXPECT_EQ(bottom.screens[1].column, 6);

    // No top and bottom lines; the side lines where they fit.
    Placement wide = placeScreens(Arrangement{Layout::Side, Fit::Unframed}, 93, 31, Place::Top);
    EXPECT_TRUE(wide.sideLines);
    EXPECT_EQ(wide.screens[0].column, 1);
    EXPECT_EQ(wide.screens[0].row, 0);
    EXPECT_EQ(wide.statusRow, 30);
    Placement narrow = placeScreens(Arrangement{Layout::Side, Fit::Unframed}, 91, 31, Place::Top);
    EXPECT_FALSE(narrow.sideLines);
    EXPECT_EQ(narrow.screens[0].column, 0);
    EXPECT_EQ(narrow.screens[1].column, 51);
    EXPECT_EQ(narrow.statusRow, 30);

    Placement folded = placeScreens(Arrangement{Layout::Single, Fit::Folded}, 80, 24, Place::Top);
    EXPECT_EQ(folded.screens[0].column, 15);
    EXPECT_EQ(folded.screens[0].row, 0);
    EXPECT_EQ(folded.foldRows, 23);
    EXPECT_EQ(folded.statusRow, 23);

    // The inspector's own place: neither screen, the top screen's columns kept for it.
    Placement inspector =
        placeScreens(Arrangement{Layout::Single, Fit::Folded}, 80, 24, Place::Inspector);
    EXPECT_FALSE(inspector.screens[0].shown || inspector.screens[1].shown);
    EXPECT_EQ(inspector.screens[0].column, 15);
    Placement twoScreens = placeScreens(sideFramed, 95, 35, Place::Inspector);
    EXPECT_TRUE(twoScreens.screens[0].shown && twoScreens.shown == Place::Top);
}

// Every layout leaves the status line a row, and a second one where the screens leave one spare
// (folded: where the help text, the tallest folded screen, keeps its 23 rows).
TEST(TerminalLayout, TheStatusLineHasOneRowOrTwo) {
    struct Case {
        int columns, rows, statusRows;
    } cases[] = {
        {93, 33, 1}, {93, 34, 2},  {200, 100, 2}, {91, 31, 1}, {91, 32, 2},
        {52, 33, 1}, {100, 30, 2}, {80, 24, 1},   {80, 25, 2}, {50, 16, 1},
    };
    for (const Case& c : cases) {
        Placement p =
            placeScreens(chooseLayout(c.columns, c.rows, ANY), c.columns, c.rows, Place::Top);
        EXPECT_EQ(p.statusRows, c.statusRows) << c.columns << "x" << c.rows;
        EXPECT_EQ(p.statusRow, c.rows - c.statusRows) << c.columns << "x" << c.rows;
    }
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

// Words that are the same whatever the room.
StatusWords fixedWords(const std::vector<std::u32string>& rows) {
    return [rows](int, int) { return rows; };
}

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

Picture draw(const Screens& screens, int columns, int rows, Place shown = Place::Top,
             std::optional<Layout> preferred = ANY, const Status& status = Status{}) {
    Picture picture;
    pictureResize(picture, columns, rows, ' ');
    drawPicture(picture, placeScreens(chooseLayout(columns, rows, preferred), columns, rows, shown),
                screens.view, status);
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
    Picture picture = draw(screens, 52, 64, Place::Top, Layout::Stacked);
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
    Picture wide = draw(screens, 100, 31);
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

    Picture bottom = draw(screens, 52, 32, Place::Bottom);
    EXPECT_EQ(text(bottom, 5, 0, 2), "│B");
    EXPECT_NE(rowText(bottom, 31).find("Tab: the top screen"), std::string::npos);
}

// The fullscreen run's one-line prompt on the hidden bottom screen: under the folded top screen
// (the two centred in the rows above the status line), or at the head of the status line where
// the top screen takes its rows or the inspector has the screens' place.
TEST(TerminalPicture, ThePromptOfTheHiddenScreenIsShown) {
    Screens screens;
    screens.bottom.cells[1][0] = ' ';
    memcpy(&screens.bottom.cells[0][0], "Press A", 7);
    Picture folded = draw(screens, 80, 24);
    EXPECT_EQ(rowText(folded, 8), "");
    EXPECT_EQ(rowText(folded, 9),
              "              │T                                                 │");
    EXPECT_EQ(rowText(folded, 10),
              "              │              ··· 28 blank rows ···               │");
    EXPECT_EQ(rowText(folded, 11),
              "              │                                                 ☺│");
    EXPECT_EQ(rowText(folded, 12),
              "              │     Press A                                      │");
    EXPECT_EQ(rowText(folded, 13), "");
    Picture inspector = draw(screens, 80, 24, Place::Inspector);
    EXPECT_EQ(rowText(inspector, 23).substr(0, 30), "  Press A  Tab: the top screen");
    Picture framed = draw(screens, 60, 40);
    EXPECT_EQ(rowText(framed, 39).substr(0, 41), "   Press A  Tab: the bottom screen  Ctrl+");
}

// Only the screens' own cells take the screens' colours, the fold's markers across the screen's
// width among them: frames, margins and the status line keep the terminal's. Paused, the status
// line stands out across its rows.
TEST(TerminalPicture, OnlyScreenCellsAreMarked) {
    Screens screens;
    Picture folded = draw(screens, 80, 24);
    const int first = 10; // the three rows centred in 23
    EXPECT_TRUE(folded.at(15, first) & CELL_SCREEN);
    EXPECT_TRUE(folded.at(64, first) & CELL_SCREEN);
    EXPECT_FALSE(folded.at(14, first) & CELL_SCREEN); // the frame's line
    for (int column = 15; column < 65; column++)      // the marker row
        EXPECT_TRUE(folded.at(column, first + 1) & CELL_SCREEN) << column;
    EXPECT_FALSE(folded.at(0, first) & CELL_SCREEN); // the margin
    for (int column = 0; column < 80; column++) {
        EXPECT_FALSE(folded.at(column, 23) & (CELL_SCREEN | CELL_HIGHLIGHT)); // the status line
    }
    Picture paused = draw(screens, 80, 25, Place::Top, ANY, Status{fixedWords({U"paused"}), true});
    for (int column = 0; column < 80; column++) {
        EXPECT_TRUE(paused.at(column, 23) & CELL_HIGHLIGHT) << column;
        EXPECT_TRUE(paused.at(column, 24) & CELL_HIGHLIGHT) << column;
        EXPECT_FALSE(paused.at(column, 22) & CELL_HIGHLIGHT) << column;
    }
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
        Place shown;
        PanelArea area;
    } cases[] = {
        {150, 40, Place::Top, {122, 0, 28, 38}},     // side by side, 28 columns beside them
        {120, 40, Place::Top, {65, 4, 40, 30}},      // too few beside: the bottom's place
        {80, 24, Place::Inspector, {15, 0, 50, 23}}, // folded: a place of its own
        {52, 33, Place::Inspector, {1, 1, 50, 30}},  // one framed screen: the same
        {52, 64, Place::Top, {6, 32, 40, 30}},       // stacked: the bottom screen's place
        {130, 24, Place::Bottom, {92, 0, 38, 23}},   // folded, with room beside the screen
    };
    for (const Case& c : cases) {
        Placement placement =
            placeScreens(chooseLayout(c.columns, c.rows, ANY), c.columns, c.rows, c.shown);
        PanelArea area = inspectorArea(placement, c.columns, c.rows);
        EXPECT_EQ(std::vector<int>({area.column, area.row, area.width, area.height}),
                  std::vector<int>({c.area.column, c.area.row, c.area.width, c.area.height}))
            << c.columns << "x" << c.rows;
        Picture picture;
        pictureResize(picture, c.columns, c.rows, ' ');
        Panels panels;
        panels.inspect = &view;
        drawPicture(picture, placement, screens.view, Status{}, panels);
        EXPECT_EQ(text(picture, area.column, area.row, 9), "pointer 0");
        EXPECT_FALSE(picture.at(area.column, area.row) & CELL_SCREEN);
        // Nothing of the screens under the inspector where it has their place.
        for (int row = 0; c.shown == Place::Inspector && row < c.rows; row++)
            for (int column = 0; column < c.columns; column++)
                ASSERT_FALSE(picture.at(column, row) & CELL_SCREEN) << row << " " << column;
    }
    // Where one screen shows at a time and the inspector has no room beside it, it shows only in
    // its own place, which Tab leads to after the bottom screen.
    Placement top = placeScreens(chooseLayout(80, 24, ANY), 80, 24, Place::Top);
    EXPECT_EQ(inspectorArea(top, 80, 24).width, 0);
    Placement bottom = placeScreens(chooseLayout(80, 24, ANY), 80, 24, Place::Bottom);
    EXPECT_EQ(nextPlace(top, true, 80), Place::Bottom);
    EXPECT_EQ(nextPlace(bottom, true, 80), Place::Inspector);
    EXPECT_EQ(nextPlace(bottom, false, 80), Place::Top);
    EXPECT_EQ(
        nextPlace(placeScreens(chooseLayout(130, 24, ANY), 130, 24, Place::Bottom), true, 130),
        Place::Top);
    Picture picture;
    pictureResize(picture, 80, 24, ' ');
    Panels legend;
    legend.legend = {U"first", U"last"};
    drawPicture(picture, placeScreens(chooseLayout(80, 24, ANY), 80, 24, Place::Top), screens.view,
                Status{}, legend);
    EXPECT_EQ(text(picture, 35, 9, 9), "┌───────┐");
    EXPECT_EQ(text(picture, 35, 10, 7), "│ first");
    EXPECT_EQ(text(picture, 35, 11, 6), "│ last");
}

// Every word of the key legend can be read at the smallest sizes: rows too wide for the box wrap,
// and a box taller than the terminal scrolls from its first row to its last.
TEST(TerminalPicture, TheLegendWrapsAndScrollsToEveryWord) {
    std::vector<std::u32string> legend;
    for (const std::string& row : terminalLegendRows())
        legend.push_back(utf8Widen(row));
    for (auto [columns, rows] : {std::pair{50, 16}, {80, 24}, {120, 40}}) {
        Placement placement =
            placeScreens(chooseLayout(columns, rows, ANY), columns, rows, Place::Top);
        int last = legendLastFirst(placement, columns, rows, legend);
        EXPECT_EQ(last > 0, rows < 40) << columns << "x" << rows;
        std::string seen;
        for (int first = 0; first <= last; first++) {
            Picture picture;
            pictureResize(picture, columns, rows, ' ');
            Panels panels;
            panels.legend = legend;
            panels.legendFirst = first;
            drawPicture(picture, placement, Screens().view, Status{}, panels);
            for (int row = 0; row < placement.statusRow; row++)
                seen += rowText(picture, row) + "\n";
        }
        std::string words;
        for (char c : seen) // every word once between spaces, the frame's lines left out
            if (c == ' ' || c == '\n' || (unsigned char)c >= 0x80)
                words += words.empty() || words.back() == ' ' ? "" : " ";
            else
                words += c;
        for (const std::string& row : terminalLegendRows()) {
            std::string wanted;
            for (char c : row)
                if (c != ' ' || (!wanted.empty() && wanted.back() != ' ')) wanted += c;
            EXPECT_NE(words.find(wanted), std::string::npos)
                << columns << "x" << rows << ": " << wanted << "\n"
                << seen;
        }
    }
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

// The status line's rows: what is hidden first, the run's words, then the keys that fit; a second
// row only for words that have no room on the first, the keys after them.
TEST(TerminalPicture, TheStatusLineTakesTheKeysThatFit) {
    using Lines = std::vector<std::u32string>;
    const std::u32string tab = tabHint(Place::Bottom);
    const std::u32string run = U"ended after 15 commands · 7/999";
    struct Case {
        int columns, rows;
        std::u32string hint;
        Lines words, expected;
    } cases[] = {
        {40, 1, tab, {}, {U"Tab: the bottom screen  Ctrl+C: quit"}},
        {41, 1, U"", {}, {U"Ctrl+C: quit  ?: keys  a s z x: A B X Y"}},
        {24, 1, U"", {}, {U"Ctrl+C: quit  ?: keys"}},
        {22, 1, U"", {}, {U"Ctrl+C: quit"}},
        {22, 2, U"", {}, {U"Ctrl+C: quit"}}, // a second row only where the text needs it
        {40, 1, U"", {run}, {U"ended after 15 commands · 7/999"}},
        {32, 1, U"", {run}, {U"ended after 15 commands · 7/9…"}},
        {40, 2, U"", {run}, {U"ended after 15 commands · 7/999"}},
        {40, 2, tab, {run}, {tab, U"ended after 15 commands · 7/999"}},
        {40, 1, tab, {run}, {tab + U"  ended after 1…"}},
        {60,
         2,
         tab,
         {run, U"paused"},
         {tab + U"  " + run, U"paused  Ctrl+C: quit  a s z x: A B X Y  q: L  w: R"}},
        {40, 2, tab, {run, U"paused: F5 goes on"}, {tab, run + U"  paus…"}},
        {40, 2, tab, {U"paused", run}, {tab + U"  paused", run}},
    };
    for (const Case& c : cases) {
        Lines lines = statusLines(c.columns, c.rows, U"", c.hint, fixedWords(c.words));
        EXPECT_EQ(lines, c.expected) << c.columns << "x" << c.rows;
    }
    EXPECT_EQ(statusLines(200, 1, U"", U"", nullptr)[0].substr(0, 43),
              U"Ctrl+C: quit  ?: keys  a s z x: A B X Y  q:");
    EXPECT_EQ(tabHint(Place::Inspector), U"Tab: the inspector");
}

// The inspector stands beside the screens from the width the documents give.
TEST(TerminalPicture, TheDocumentsGiveTheInspectorsWidth) {
    int columns = inspectorBesideColumns(Arrangement{Layout::Side, Fit::Framed}, 40);
    int spare = columns - 93; // side by side, framed
    for (const char* path : {"README.md", "docs/terminal.md", "dist/pocketbf.1.in"}) {
        std::ifstream file(std::string(POCKETBF_SOURCE_DIR) + "/" + path);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty()) << path;
        EXPECT_NE(text.find(std::to_string(spare) + " columns to spare"), std::string::npos)
            << path << " should say " << spare;
    }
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
            EXPECT_NE(rowText(picture, rows - 1).find("Ctrl+C: quit"), std::string::npos)
                << columns << "x" << rows;
        }
    }
}

} // namespace
