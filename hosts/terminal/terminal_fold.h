// Folding a screen into fewer terminal rows than it has. Every run of two or more blank rows
// becomes one marker row; when the folded screen is still taller than the rows there are, the
// blank rows at its bottom go, and then only the rows around an anchor row (the cursor: the newest
// output) are kept, or those from a chosen item on (a view scrolled by the user), with a marker for
// the rows left out above and one for those below. A pure function of which rows are blank, the
// anchor or first item and the height, so that tests can fold a headless dump exactly as the
// terminal does.
#pragma once

#include <string>

#include "platform/console.h"

enum class FoldKind : unsigned char {
    Row,   // the screen's row `row`
    Blank, // `count` blank rows from `row` on
    Above, // `count` rows left out above the ones shown
    Below, // `count` rows left out below them
};

struct FoldRow {
    FoldKind kind;
    int row;
    int count;
    bool operator==(const FoldRow&) const = default;
};

// The folded screen: its rows and markers, and which of the items of the screen with only its
// blank runs folded (a blank run, or a row) it shows.
struct Fold {
    int length = 0;
    FoldRow rows[SCREEN_ROWS];
    int first = 0; // the first item shown
    int end = 0;   // the item after the last one shown
    int items = 0; // all the items; end < items: there is a marker of rows below
};

// Folds a screen whose blank rows are marked in `blank` into at most `height` rows (at least 3).
// anchor: the screen row that stays in view when not all of them fit.
Fold foldScreen(const bool blank[SCREEN_ROWS], int anchor, int height);
// The same fold shown from the item `first` on, as far as there are items to fill the rows.
Fold foldScreenFrom(const bool blank[SCREEN_ROWS], int first, int height);
// The first item of the page above the fold's (for a view scrolled up a page).
int foldPageAbove(const Fold& fold, int height);

// Whether each row of screen holds only blank cells.
void blankRows(const Screen& screen, bool blank[SCREEN_ROWS]);

// The row to keep in view on a screen: the cursor's row when the current console writes there
// (cursorRow >= 0); else, on the screen of the output (the top one), its lowest row that is not
// blank, the newest output; any other screen (the help text) is read from its first row.
int foldAnchor(const bool blank[SCREEN_ROWS], int cursorRow, bool outputScreen);

// The text of a marker row, such as "··· 12 blank rows ···" or "··· 3 rows above ···"; key: the
// key that scrolls to the rows left out, named as in "··· 3 rows above, PgUp ···".
std::u32string foldMarker(const FoldRow& marker, const std::string& key = "");
