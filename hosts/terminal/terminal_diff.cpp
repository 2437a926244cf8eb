#include "hosts/terminal/terminal_diff.h"

#include <stdio.h>

#include "platform/utf8.h"

const char SCREEN_COLOURS[] = "\x1b[0;37;40m";
const char DEFAULT_COLOURS[] = "\x1b[0m";

namespace {

// Unchanged cells this many or fewer between two changes are written again: cheaper than a move.
const int LONGEST_REWRITE = 4;

void appendMove(int column, int row, std::string& out) {
    char move[32];
    snprintf(move, sizeof move, "\x1b[%d;%dH", row + 1, column + 1);
    out += move;
}

struct Writer {
    std::string& out;
    bool screenColours;
    int colours = -1; // in effect: 1 the screens', 0 the terminal's, -1 not known

    void cell(uint32_t value) {
        int wanted = screenColours && (value & CELL_SCREEN) ? 1 : 0;
        if (wanted != colours) out += wanted ? SCREEN_COLOURS : DEFAULT_COLOURS;
        colours = wanted;
        appendUtf8(value & CELL_CODE_POINT, out);
    }
};

} // namespace

void appendUtf8(uint32_t codePoint, std::string& out) {
    char bytes[UTF8_MAX_BYTES];
    out.append(bytes, (size_t)utf8Encode(codePoint, bytes));
}

void appendChanges(Picture& shown, const Picture& next, std::string& out, bool screenColours) {
    if (shown.columns != next.columns || shown.rows != next.rows)
        pictureResize(shown, next.columns, next.rows, CELL_UNKNOWN);
    Writer writer{out, screenColours};
    for (int row = 0; row < next.rows; row++) {
        int cursor = -1; // the column the cursor stands at in this row, -1: elsewhere
        for (int column = 0; column < next.columns; column++) {
            uint32_t cell = next.at(column, row);
            if (shown.at(column, row) == cell) continue;
            if (cursor < 0 || column < cursor || column - cursor > LONGEST_REWRITE)
                appendMove(column, row, out);
            else
                for (int x = cursor; x < column; x++)
                    writer.cell(next.at(x, row));
            writer.cell(cell);
            shown.at(column, row) = cell;
            cursor = column + 1;
        }
    }
}
