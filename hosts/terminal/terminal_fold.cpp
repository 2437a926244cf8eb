#include "hosts/terminal/terminal_fold.h"

#include <string>

namespace {

// The screen rows an item of the folded screen stands for.
int rowsCovered(const FoldRow& item) {
    return item.kind == FoldKind::Blank ? item.count : 1;
}

// Every run of two or more blank rows as one item; a lone blank row stays a row.
Fold foldBlankRuns(const bool blank[SCREEN_ROWS]) {
    Fold fold;
    for (int row = 0; row < SCREEN_ROWS;) {
        int end = row;
        while (end < SCREEN_ROWS && blank[end])
            end++;
        if (end - row >= 2) {
            fold.rows[fold.length++] = {FoldKind::Blank, row, end - row};
            row = end;
        } else {
            fold.rows[fold.length++] = {FoldKind::Row, row, 1};
            row++;
        }
    }
    return fold;
}

int itemHolding(const Fold& fold, int row) {
    for (int i = 0; i < fold.length; i++)
        if (row >= fold.rows[i].row && row < fold.rows[i].row + rowsCovered(fold.rows[i])) return i;
    return fold.length - 1;
}

int coveredBetween(const Fold& fold, int first, int end) {
    int rows = 0;
    for (int i = first; i < end; i++)
        rows += rowsCovered(fold.rows[i]);
    return rows;
}

} // namespace

Fold foldScreen(const bool blank[SCREEN_ROWS], int anchor, int height) {
    Fold all = foldBlankRuns(blank);
    if (all.length <= height) return all;
    // Blank rows at the bottom are the first to go: nothing is lost with them.
    if (all.rows[all.length - 1].kind == FoldKind::Blank) all.length--;
    if (all.length <= height) return all;
    // The anchor's item centred in what is left once both markers have their rows; where that
    // reaches an end, the marker of that end is not needed and its row shows one more item.
    int anchorItem = itemHolding(all, anchor);
    int shown = height - 2;
    int first = anchorItem - shown / 2;
    if (first <= 0) {
        first = 0;
        shown = height - 1;
    } else if (first + shown >= all.length) {
        shown = height - 1;
        first = all.length - shown;
    }
    int end = first + shown;
    Fold fold;
    if (first > 0) fold.rows[fold.length++] = {FoldKind::Above, 0, coveredBetween(all, 0, first)};
    for (int i = first; i < end; i++)
        fold.rows[fold.length++] = all.rows[i];
    if (end < all.length)
        fold.rows[fold.length++] = {FoldKind::Below, all.rows[end].row,
                                    coveredBetween(all, end, all.length)};
    return fold;
}

void blankRows(const Screen& screen, bool blank[SCREEN_ROWS]) {
    for (int row = 0; row < SCREEN_ROWS; row++) {
        blank[row] = true;
        for (int column = 0; column < screen.columns; column++) {
            unsigned char cell = screen.cells[row][column];
            if (cell != CELL_BLANK && cell != 0) blank[row] = false;
        }
    }
}

int foldAnchor(const bool blank[SCREEN_ROWS], int cursorRow) {
    if (cursorRow >= 0) return cursorRow < SCREEN_ROWS ? cursorRow : SCREEN_ROWS - 1;
    for (int row = SCREEN_ROWS - 1; row > 0; row--)
        if (!blank[row]) return row;
    return 0;
}

std::u32string foldMarker(const FoldRow& marker) {
    std::string count = std::to_string(marker.count);
    const char* what = "";
    switch (marker.kind) {
    case FoldKind::Blank: what = marker.count == 1 ? " blank row" : " blank rows"; break;
    case FoldKind::Above: what = marker.count == 1 ? " row above" : " rows above"; break;
    case FoldKind::Below: what = marker.count == 1 ? " row below" : " rows below"; break;
    case FoldKind::Row: return U"";
    }
    std::u32string text = U"··· ";
    for (char c : count + what)
        text += (char32_t)c;
    return text + U" ···";
}
