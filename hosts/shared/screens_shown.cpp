/*
 * Recognises a screen by fixed text at the start of the bottom screen's first row, and turns a
 * screen's cells into trimmed UTF-8 text. Both work on the cells alone and keep no state.
 */
#include "hosts/shared/screens_shown.h"

#include <string.h>

#include "platform/cp437.h"

namespace {

bool rowStartsWith(const Screen& screen, int row, const char* text) {
    size_t length = strlen(text);
    return length <= (size_t)screen.columns && memcmp(screen.cells[row], text, length) == 0;
}

} // namespace

std::string screenText(const Screen& screen) {
    std::string text;
    // Blank rows between written ones keep their newline; those past `end` are cut by the final
    // resize, so a wholly blank screen gives an empty string.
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
        if (last > 0) end = text.size();
    }
    text.resize(end);
    return text;
}

ScreenShown screensShown(const Screen& bottom) {
    if (rowStartsWith(bottom, 0, "pocketbf : Brainf*ck Interpreter")) return ScreenShown::Editor;
    if (rowStartsWith(bottom, 0, "Press A to get back to the Menu!")) return ScreenShown::Run;
    return ScreenShown::Menu;
}
