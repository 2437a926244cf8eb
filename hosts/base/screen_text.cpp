/*
 * Turns a screen's cells into UTF-8 text in one pass over its rows.
 */
#include "hosts/base/screen_text.h"

#include "hosts/base/cp437.h"

std::string screenText(const Screen& screen) {
    std::string text;
    size_t end = 0; // the text up to the last row with something on it
    for (int row = 0; row < SCREEN_ROWS; row++) {
        int last = screen.columns;
        while (last > 0 && screen.cells[row][last - 1] == CELL_BLANK)
            last--;
        for (int column = 0; column < last; column++) {
            char bytes[4];
            text.append(bytes, (size_t)cp437Utf8(screen.cells[row][column], bytes));
        }
        text += '\n';
        // Blank rows above a written one keep their newlines; a wholly blank screen leaves end at
        // 0, so the result is empty.
        if (last > 0) end = text.size();
    }
    text.resize(end);
    return text;
}
