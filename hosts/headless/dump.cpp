/*
 * Turns screen cells into UTF-8 text row by row through one reused line buffer, writing the top
 * screen before the bottom.
 */
#include "hosts/headless/dump.h"

#include "hosts/base/cp437.h"
#include "platform/console.h"

// The line gets no terminating null, so callers must write exactly the returned number of bytes.
int dumpRow(gfxScreen_t which, int row, char line[DUMP_ROW_BYTES]) {
    const Screen& screen = consoleScreen(which);
    int length = 0;
    for (int column = 0; column < screen.columns; column++)
        length += cp437Utf8(screen.cells[row][column], &line[length]);
    line[length++] = '\n';
    return length;
}

namespace {

void dumpScreen(FILE* out, gfxScreen_t which) {
    char line[DUMP_ROW_BYTES];
    for (int row = 0; row < SCREEN_ROWS; row++)
        fwrite(line, 1, dumpRow(which, row, line), out);
}

} // namespace

void dumpScreens(FILE* out, const char* label) {
    fprintf(out, "=== %s top\n", label);
    dumpScreen(out, GFX_TOP);
    fprintf(out, "=== %s bottom\n", label);
    dumpScreen(out, GFX_BOTTOM);
}
