/*
 * Builds the text in one pass over the cells, noting where each row's last glyph ends and where
 * the text's does, so that blanks are cut by a resize.
 */
#include "hosts/window/clipboard.h"

#include "platform/cp437.h"

std::string clipboardScreenText(const Screen& screen) {
    std::string text;
    size_t written = 0; // where the last row with a glyph ends
    for (int row = 0; row < SCREEN_ROWS; row++) {
        std::string line;
        size_t used = 0;
        for (int column = 0; column < screen.columns; column++) {
            unsigned char byte = screen.cells[row][column];
            char bytes[UTF8_MAX_BYTES];
            // A zero cell becomes a space, so the glyphs after it keep their columns.
            line.append(bytes, (size_t)cp437Utf8(byte ? byte : ' ', bytes));
            if (byte && byte != ' ') used = line.size();
        }
        line.resize(used);
        text += line;
        if (used) written = text.size();
        text += '\n';
    }
    text.resize(written);
    return text.empty() ? text : text + "\n";
}
