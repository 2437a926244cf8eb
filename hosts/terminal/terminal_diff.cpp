/*
 * Compares two pictures cell by cell and writes escape sequences and text for the cells that
 * differ, updating the shown picture as it goes. appendChanges decides where the cursor moves, and
 * a Writer, made anew for each call, adds colours and characters. The shown picture is updated
 * before anything is sent, so it matches the terminal only once the whole of out has reached it.
 */
#include "hosts/terminal/terminal_diff.h"

#include <stdio.h>

#include "hosts/base/utf8.h"

const char SCREEN_COLOURS[] = "\x1b[0;37;40m";
const char DEFAULT_COLOURS[] = "\x1b[0m";
const char HIGHLIGHT_COLOURS[] = "\x1b[0;7m";

namespace {

// Unchanged cells this many or fewer between two changes are written again: cheaper than a move.
const int LONGEST_REWRITE = 4;

void appendMove(int column, int row, std::string& out) {
    char move[32];
    // Terminals count from 1 and take the row first: column 0 of row 2 becomes 3;1.
    snprintf(move, sizeof move, "\x1b[%d;%dH", row + 1, column + 1);
    out += move;
}

struct Writer {
    std::string& out;
    const Drawing& drawing;
    enum { UNKNOWN = -1, TERMINAL, SCREEN, HIGHLIGHT };
    int colours = UNKNOWN; // in effect

    int wanted(uint32_t value) const {
        if (value & CELL_HIGHLIGHT) return HIGHLIGHT; // reverse video: no colour of its own
        return drawing.screenColours && (value & CELL_SCREEN) ? SCREEN : TERMINAL;
    }

    void cell(uint32_t value) {
        // Indexed by the looks in their enum order, so the two must change together. UNKNOWN
        // equals no look, so the first cell written sends its colours whatever they are.
        static const char* const sequences[] = {DEFAULT_COLOURS, SCREEN_COLOURS, HIGHLIGHT_COLOURS};
        int look = wanted(value);
        if (look != colours) out += sequences[look];
        colours = look;
        uint32_t codePoint = value & CELL_CODE_POINT;
        if (drawing.ascii)
            out += asciiStandIn(codePoint);
        else
            appendUtf8(codePoint, out);
    }
};

// The box-drawing block: which of its characters are plain lines.
const uint32_t BOX_FIRST = 0x2500, BOX_LAST = 0x257F;
bool horizontalLine(uint32_t c) {
    return c == 0x2500 || c == 0x2501 || c == 0x2550 || (c >= 0x2504 && c <= 0x2505) ||
           (c >= 0x2508 && c <= 0x2509);
}
bool verticalLine(uint32_t c) {
    return c == 0x2502 || c == 0x2503 || c == 0x2551 || (c >= 0x2506 && c <= 0x2507) ||
           (c >= 0x250A && c <= 0x250B);
}

} // namespace

void appendUtf8(uint32_t codePoint, std::string& out) {
    char bytes[UTF8_MAX_BYTES];
    out.append(bytes, (size_t)utf8Encode(codePoint, bytes));
}

char asciiStandIn(uint32_t c) {
    if (c < 0x80) return (char)c;
    if (horizontalLine(c)) return '-';
    if (verticalLine(c)) return '|';
    // Reached only by box characters that are not plain lines, such as corners and crossings; the
    // two line tests must come first.
    if (c >= BOX_FIRST && c <= BOX_LAST) return '+';
    switch (c) {
    case 0x2591:
    case 0x2592:
    case 0x2593:
    case 0x2588: return '#';
    case 0x00B7:
    case 0x2219: return '.';
    case 0x2022: return '*';
    case 0x25BA:
    case 0x2192: return '>';
    case 0x25C4:
    case 0x2190: return '<';
    case 0x25B2:
    case 0x2191: return '^';
    case 0x25BC:
    case 0x2193: return 'v';
    case 0x00A0: return ' ';
    default: return '?';
    }
}

void appendChanges(Picture& shown, const Picture& next, std::string& out, const Drawing& drawing) {
    if (shown.columns != next.columns || shown.rows != next.rows)
        pictureResize(shown, next.columns, next.rows, CELL_UNKNOWN);
    Writer writer{out, drawing};
    for (int row = 0; row < next.rows; row++) {
        int cursor = -1; // the column the cursor stands at in this row, -1: elsewhere
        for (int column = 0; column < next.columns; column++) {
            // With changes at columns 3 and 6 the cursor stands at 4 after the first, a gap of 2,
            // so 4 and 5 are rewritten; with changes at 3 and 9 the gap is 5 and a move is sent.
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

void appendClipboard(const std::string& text, std::string& out) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    out += "\x1b]52;c;";
    for (size_t i = 0; i < text.size(); i += 3) {
        size_t bytes = text.size() - i < 3 ? text.size() - i : 3;
        uint32_t group = 0;
        // Bytes missing from the last group count as zero. The cast keeps a byte of 0x80 or more
        // from being sign-extended over the others.
        for (size_t k = 0; k < 3; k++)
            group = group << 8 | (k < bytes ? (unsigned char)text[i + k] : 0u);
        // A group of n bytes gives n + 1 digits, then = up to four: "Hi" is 0x486900, whose
        // six-bit parts 18, 6 and 36 give SGk, then =.
        for (size_t k = 0; k < 4; k++)
            out += k <= bytes ? digits[(group >> (18 - 6 * k)) & 63] : '=';
    }
    out += '\x07';
}
