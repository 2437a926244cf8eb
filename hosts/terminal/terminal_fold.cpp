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

// The items that fit `height` rows from `first` on, with a marker for those above and below.
Fold window(const Fold& all, int first, int height) {
    // From the first item a marker below is needed, and from the last page's first none.
    int lastFirst = all.length - (height - 1);
    if (first > lastFirst) first = lastFirst;
    if (first < 0) first = 0;
    int shown = first == 0 || first == lastFirst ? height - 1 : height - 2;
    int end = first + shown;
    Fold fold;
    fold.first = first;
    fold.end = end;
    fold.items = all.length;
    if (first > 0) fold.rows[fold.length++] = {FoldKind::Above, 0, coveredBetween(all, 0, first)};
    for (int i = first; i < end; i++)
        fold.rows[fold.length++] = all.rows[i];
    if (end < all.length)
        fold.rows[fold.length++] = {FoldKind::Below, all.rows[end].row,
                                    coveredBetween(all, end, all.length)};
    return fold;
}

// The screen's items, those of the blank rows at its bottom left out where they do not fit: nothing
// is lost with them.
Fold foldItems(const bool blank[SCREEN_ROWS], int height) {
    Fold all = foldBlankRuns(blank);
    if (all.length > height && all.rows[all.length - 1].kind == FoldKind::Blank) all.length--;
    all.first = 0;
    all.end = all.items = all.length;
    return all;
}

} // namespace

Fold foldScreen(const bool blank[SCREEN_ROWS], int anchor, int height) {
    Fold all = foldItems(blank, height);
    if (all.length <= height) return all;
    // The anchor's item centred in what is left once both markers have their rows.
    return window(all, itemHolding(all, anchor) - (height - 2) / 2, height);
}

Fold foldScreenFrom(const bool blank[SCREEN_ROWS], int first, int height) {
    Fold all = foldItems(blank, height);
    return all.length <= height ? all : window(all, first, height);
}

int foldPageAbove(const Fold& fold, int height) {
    int first = fold.first - (height - 2);
    return first > 0 ? first : 0;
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

int foldAnchor(const bool blank[SCREEN_ROWS], int cursorRow, bool outputScreen) {
    if (cursorRow >= 0) return cursorRow < SCREEN_ROWS ? cursorRow : SCREEN_ROWS - 1;
    for (int row = SCREEN_ROWS - 1; outputScreen && row > 0; row--)
        if (!blank[row]) return row;
    return 0;
}

std::u32string foldMarker(const FoldRow& marker, const std::string& key) {
    std::string count = std::to_string(marker.count);
    const char* what = "";
    switch (marker.kind) {
    case FoldKind::Blank: what = marker.count == 1 ? " blank row" : " blank rows"; break;
    case FoldKind::Above: what = marker.count == 1 ? " row above" : " rows above"; break;
    case FoldKind::Below: what = marker.count == 1 ? " row below" : " rows below"; break;
    case FoldKind::Row: return U"";
    }
    std::u32string text = U"··· ";
    for (char c : count + what + (key.empty() ? "" : ", " + key))
        text += (char32_t)c;
    return text + U" ···";
}
