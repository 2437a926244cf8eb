// The terminal host at the sizes where one screen shows at a time, folded (80x24, 50x16) and at
// exactly 30 rows: the inspector's own place in Tab's round, the command characters outside an
// editor, the key box and the help text scrolled, the folded picture centred, the status line's
// row and its look while paused, and the notice of a --layout that does not fit.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/terminal/tmux_session.h"

namespace {

const std::pair<int, int> FOLDED_SIZES[] = {{80, 24}, {50, 16}};

std::string sizeName(const char* what, std::pair<int, int> size) {
    return std::string(what) + "-" + std::to_string(size.first) + "x" + std::to_string(size.second);
}

bool shows(const Rows& shown, const std::string& text) {
    return shownText(shown).find(text) != std::string::npos;
}

// Waits until tmux shows `present` and not `absent`.
void expectShown(Session& session, const std::string& present, const std::string& absent,
                 const char* what) {
    bool seen = session.waitFor(
        [&](const Rows& shown) { return shows(shown, present) && !shows(shown, absent); });
    EXPECT_TRUE(seen) << what << ": " << present << " without " << absent << ", shown\n"
                      << shownText(session.capture());
}

// Whether the status line says where Tab leads, whole ("Tab: the top screen") or in short.
bool showsTabHint(Session& session, const std::string& place) {
    std::string whole =
        place == "inspector" ? "Tab: the inspector" : "Tab: the " + place + " screen";
    return session.waitFor([&](const Rows& shown) {
        return shows(shown, whole) || shows(shown, "Tab: " + place + "  ");
    });
}

// F2 gives the inspector a place of its own, after the bottom screen in Tab's round; no screen is
// drawn under it, and each screen shows whole without it. Ctrl+L keeps the place.
TEST(TerminalSmall, TheInspectorIsAPlaceOfItsOwnInTabsRound) {
    for (auto size : FOLDED_SIZES) {
        Session session(sizeName("inspector", size), size.first, size.second);
        ASSERT_TRUE(session.waitForText(U"> Edit Code"));
        session.keys("a");
        session.text("+++[;-]w");
        ASSERT_TRUE(session.waitForText(U"ended after 15"));
        session.keys("F2");
        expectShown(session, "pointer 0", "Brainf*ck Editor", "F2");
        EXPECT_TRUE(showsTabHint(session, "top"));
        session.keys("C-l");
        expectShown(session, "pointer 0", "Brainf*ck Editor", "Ctrl+L");
        session.keys("Tab");
        expectShown(session, "Brainf*ck Editor", "pointer 0", "the top screen");
        session.keys("Tab");
        expectShown(session, "If you want to know", "pointer 0", "the bottom screen");
        EXPECT_TRUE(showsTabHint(session, "inspector"));
        session.keys("Tab");
        expectShown(session, "pointer 0", "If you want to know", "the inspector again");
        session.keys("F2");
        expectShown(session, "Brainf*ck Editor", "pointer 0", "F2 again");
    }
}

// Outside an editor the command characters type nothing and press nothing: ".....+" in the menu
// neither moves to Exit nor confirms it, "+++" opens no editor; the letters are the buttons.
TEST(TerminalSmall, CommandCharactersTypeOnlyInAnEditor) {
    Session session("typed-menu", 80, 24);
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    session.text(".....+");
    EXPECT_TRUE(session.waitForText(U"a command character types only in an editor"));
    session.text("+++");
    session.keys("g");
    ASSERT_TRUE(session.waitForText(U"> Edit Code in Fullscreen")); // g: the d-pad's down
    session.keys("t a");
    ASSERT_TRUE(session.waitForText(U"Brainf*ck Editor :"));
    session.text("++");
    EXPECT_TRUE(session.waitForText(U"2/999")) << shownText(session.capture());
}

// Where the key box is taller or wider than the terminal its rows wrap and the arrow keys and the
// page keys scroll it from its first row to its last; the folded help text opens at its first
// line and the page keys show the rest.
TEST(TerminalSmall, TheKeyBoxAndTheHelpTextScroll) {
    Session session("scroll", 50, 16);
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    session.keys("F1");
    ASSERT_TRUE(session.waitForText(U"The terminal's keys"));
    std::string seen = shownText(session.capture());
    for (int page = 0; page < 10 && seen.find("Select = n") == std::string::npos; page++) {
        std::string before = shownText(session.capture());
        session.keys("PageDown");
        ASSERT_TRUE(session.waitFor([&](const Rows& shown) { return shownText(shown) != before; }))
            << "PgDn moved nothing:\n"
            << before;
        seen += shownText(session.capture());
    }
    std::string bottom = shownText(session.capture());
    session.keys("Up");
    EXPECT_TRUE(session.waitFor([&](const Rows& shown) { return shownText(shown) != bottom; }));
    for (const char* key : {"F5", "F6", "F7", "F8", "Ctrl+S", "F3", "Ctrl+L", "Ctrl+Z", "PgDn",
                            "suspend, quit", "Select = n"})
        EXPECT_NE(seen.find(key), std::string::npos) << key << " never shown in\n" << seen;
    for (int page = 0; page < 8; page++)
        session.keys("PageUp");
    EXPECT_TRUE(session.waitForText(U"The terminal's keys"));
    session.keys("Escape"); // closes the box, and stops nothing
    session.keys("a");
    ASSERT_TRUE(session.waitForText(U"Brainf*ck Editor :"));
    session.keys("Tab");
    expectShown(session, "pocketbf : Brainf*ck Interpreter", "rows above", "the help text");
    EXPECT_TRUE(session.waitForText(U"rows below, PgDn"));
    session.keys("PageDown");
    expectShown(session, "the current cell.", "Brainf*ck Interpreter", "a page down");
    EXPECT_TRUE(session.waitForText(U"rows above, PgUp"));
    session.keys("PageUp");
    expectShown(session, "pocketbf : Brainf*ck Interpreter", "rows above", "a page up");
}

// The blank rows of a terminal's picture before its status line: above and below the screen.
std::pair<int, int> marginRows(const Rows& shown) {
    int last = (int)shown.size() - 2; // the row above the status line
    auto blank = [&](int row) { return shown[(size_t)row].find_first_not_of(U' ') == Row::npos; };
    int above = 0, below = 0;
    while (above <= last && blank(above))
        above++;
    while (last - below >= 0 && blank(last - below))
        below++;
    return {above, below};
}

// The folded menu is centred in the rows above the status line.
TEST(TerminalSmall, TheFoldedPictureIsCentred) {
    for (auto size : FOLDED_SIZES) {
        Session session(sizeName("centred", size), size.first, size.second);
        ASSERT_TRUE(session.waitForText(U"> Edit Code"));
        ASSERT_TRUE(session.waitForText(U"F1 keys"));
        std::pair<int, int> margins = marginRows(session.capture());
        EXPECT_LE(std::abs(margins.first - margins.second), 1)
            << margins.first << " above, " << margins.second << " below\n"
            << shownText(session.capture());
    }
}

// At exactly 30 rows, as at every size, the status line has its row.
TEST(TerminalSmall, ThirtyRowsKeepTheStatusLine) {
    for (int columns : {91, 100}) {
        Session session("thirty-" + std::to_string(columns), columns, 30);
        ASSERT_TRUE(session.waitForText(U"> Edit Code"));
        EXPECT_TRUE(session.waitFor([](const Rows& shown) {
            return shown.size() == 30 &&
                   shownText({shown.back()}).find("Ctrl+C: quit") != std::string::npos;
        })) << shownText(session.capture());
    }
}

// Paused, the status line stands out in reverse video; going on, it is plain again.
TEST(TerminalSmall, ThePausedStatusLineStandsOut) {
    Session session("paused", 80, 24);
    ASSERT_TRUE(session.waitForText(U"> Edit Code"));
    auto lastRow = [&] {
        std::string colours = session.captureColours();
        size_t end = colours.find_last_not_of('\n');
        return colours.substr(colours.rfind('\n', end) + 1);
    };
    EXPECT_EQ(lastRow().find("\x1b[7m"), std::string::npos) << lastRow();
    session.keys("F5");
    ASSERT_TRUE(session.waitForText(U"F5 goes on"));
    EXPECT_NE(lastRow().find("\x1b[7m"), std::string::npos) << lastRow();
    session.keys("F5");
    ASSERT_TRUE(session.waitFor([](const Rows& shown) { return !shows(shown, "F5 goes on"); }));
    EXPECT_EQ(lastRow().find("\x1b[7m"), std::string::npos) << lastRow();
}

// A --layout that does not fit says so on the status line.
TEST(TerminalSmall, ALayoutThatDoesNotFitSaysSo) {
    Session session("layout", 80, 24, "--layout stacked");
    EXPECT_TRUE(session.waitForText(U"--layout stacked needs 52x64, the terminal is 80x24"))
        << shownText(session.capture());
}

} // namespace
