/*
 * Writes every row of cells as one line of UTF-8 text, built in a local buffer and sent with a
 * single fwrite, the top screen before the bottom one.
 */
#include "dump.h"

#include "console.h"
#include "cp437.h"

namespace {

void dumpScreen(FILE* out, gfxScreen_t which) {
    const Screen& screen = consoleScreen(which);
    // Room for the widest row: 50 cells of up to 3 bytes each and the newline make 151 bytes.
    char line[SCREEN_MAX_COLUMNS * 3 + 1];
    for (int row = 0; row < SCREEN_ROWS; row++) {
        int length = 0;
        for (int column = 0; column < screen.columns; column++)
            length += cp437Utf8(screen.cells[row][column], &line[length]);
        line[length++] = '\n';
        fwrite(line, 1, length, out);
    }
}

} // namespace

void dumpScreens(FILE* out, const char* label) {
    fprintf(out, "=== %s top\n", label);
    dumpScreen(out, GFX_TOP);
    fprintf(out, "=== %s bottom\n", label);
    dumpScreen(out, GFX_BOTTOM);
}
