#include "platform/console.h"

#include <string.h>

#include "platform/stdout_route.h"

namespace {

Screen screens[2];
PrintConsole* current = nullptr;

// The part of a console's window that lies on its screen, as [left, right) x [top, bottom).
struct Span {
    int left, right, top, bottom;
};

// While consoleWrite writes, a scroll of its window moves no cells: the window's rows on the
// screen are a ring, whose first row steps down at each scroll (the row that leaves the top is
// blanked and becomes the bottom row). When the write ends the rows are put back in order, so
// that output of many short lines costs a row a line, not the whole window.
struct Ring {
    Screen* screen; // the screen being written; null: no write going on
    Span span;      // the window's rows and columns on it, not empty
    int first;      // the ring's first row, counted from span.top
};
Ring ring = {nullptr, {0, 0, 0, 0}, 0};

// The cells of a screen's row, where the ring has put that row of its window.
u8* rowCells(Screen& screen, int row) {
    if (&screen == ring.screen && row >= ring.span.top && row < ring.span.bottom) {
        int rows = ring.span.bottom - ring.span.top;
        row = ring.span.top + (row - ring.span.top + ring.first) % rows;
    }
    return screen.cells[row];
}

void setCell(Screen& screen, int column, int row, u8 byte) {
    if (column < 0 || column >= screen.columns || row < 0 || row >= SCREEN_ROWS) return;
    rowCells(screen, row)[column] = byte;
}

Span screenSpan(const PrintConsole& console) {
    const Screen& screen = screens[console.screen];
    Span span{console.windowX, console.windowX + console.windowWidth, console.windowY,
              console.windowY + console.windowHeight};
    if (span.left < 0) span.left = 0;
    if (span.top < 0) span.top = 0;
    if (span.right > screen.columns) span.right = screen.columns;
    if (span.bottom > SCREEN_ROWS) span.bottom = SCREEN_ROWS;
    return span;
}

void blankRow(Screen& screen, const Span& span, int row) {
    memset(rowCells(screen, row) + span.left, CELL_BLANK, span.right - span.left);
}

void blankWindow(const PrintConsole& console) {
    Span span = screenSpan(console);
    if (span.left >= span.right) return;
    for (int row = span.top; row < span.bottom; row++)
        blankRow(screens[console.screen], span, row);
}

// Moves the window's rows up by one and blanks its last row; nothing outside the window moves.
void scrollWindow(const PrintConsole& console) {
    Span span = screenSpan(console);
    if (span.left >= span.right) return;
    Screen& screen = screens[console.screen];
    if (&screen == ring.screen) { // the write's own window: its ring steps on
        ring.first = (ring.first + 1) % (span.bottom - span.top);
        blankRow(screen, span, span.bottom - 1);
        return;
    }
    for (int row = span.top; row < span.bottom; row++) {
        if (row + 1 < span.bottom) {
            memcpy(&screen.cells[row][span.left], &screen.cells[row + 1][span.left],
                   span.right - span.left);
        } else {
            blankRow(screen, span, row); // also where the row below lies off the screen
        }
    }
}

void moveHome(PrintConsole& console) {
    console.cursorX = 0;
    console.cursorY = 0;
}

void newRow(PrintConsole& console) {
    console.cursorX = 0;
    if (console.cursorY + 1 < console.windowHeight) {
        console.cursorY++;
    } else {
        scrollWindow(console);
        console.cursorY = console.windowHeight - 1;
    }
}

void drawAtCursor(PrintConsole& console, u8 byte) {
    setCell(screens[console.screen], console.windowX + console.cursorX,
            console.windowY + console.cursorY, byte);
}

void backspace(PrintConsole& console) {
    if (console.cursorX > 0) {
        console.cursorX--;
    } else if (console.cursorY > 0) {
        console.cursorY--;
        console.cursorX = console.windowWidth - 1;
    } else {
        return; // the window's first cell: nothing to go back to
    }
    drawAtCursor(console, CELL_BLANK);
}

void tab(PrintConsole& console) {
    int size = console.tabSize > 0 ? console.tabSize : 3;
    int next = (console.cursorX / size + 1) * size;
    console.cursorX = next < console.windowWidth ? next : console.windowWidth;
}

} // namespace

int consoleScreenColumns(gfxScreen_t screen) {
    return screen == GFX_TOP ? SCREEN_TOP_COLUMNS : SCREEN_BOTTOM_COLUMNS;
}

void consoleResetScreens(void) {
    stdoutRouteFlush();
    screens[GFX_TOP].columns = consoleScreenColumns(GFX_TOP);
    screens[GFX_BOTTOM].columns = consoleScreenColumns(GFX_BOTTOM);
    memset(screens[GFX_TOP].cells, CELL_BLANK, sizeof screens[GFX_TOP].cells);
    memset(screens[GFX_BOTTOM].cells, CELL_BLANK, sizeof screens[GFX_BOTTOM].cells);
    current = nullptr;
}

const Screen& consoleScreen(gfxScreen_t screen) {
    stdoutRouteFlush();
    return screens[screen];
}

PrintConsole* consoleCurrent(void) {
    stdoutRouteFlush();
    return current;
}

void consoleSave(ConsoleState& state) {
    memcpy(state.screens, screens, sizeof screens);
    state.current = current;
}

void consoleRestore(const ConsoleState& state) {
    memcpy(screens, state.screens, sizeof screens);
    current = state.current;
}

PrintConsole* consoleInit(gfxScreen_t screen, PrintConsole* console) {
    stdoutRouteFlush();
    console->screen = screen;
    console->tabSize = 3;
    consoleSetWindow(console, 0, 0, screens[screen].columns, SCREEN_ROWS);
    consoleSelect(console);
    consoleClear();
    return console;
}

PrintConsole* consoleSelect(PrintConsole* console) {
    stdoutRouteFlush();
    PrintConsole* previous = current;
    current = console;
    return previous;
}

void consoleSetWindow(PrintConsole* console, int x, int y, int width, int height) {
    stdoutRouteFlush();
    console->windowX = x;
    console->windowY = y;
    console->windowWidth = width > 0 ? width : 1; // a cursor needs at least one cell to stand in
    console->windowHeight = height > 0 ? height : 1;
    moveHome(*console);
}

void consoleClear(void) {
    stdoutRouteFlush();
    if (!current) return;
    blankWindow(*current);
    moveHome(*current);
}

void consoleWriteByte(PrintConsole* console, u8 byte) {
    if (byte == 0) return;
    PrintConsole& c = *console;
    if (c.cursorX >= c.windowWidth) newRow(c); // a full row wraps only when the next byte comes
    switch (byte) {
    case '\n': newRow(c); break;
    case '\r': c.cursorX = 0; break;
    case '\t': tab(c); break;
    case '\b': backspace(c); break;
    default:
        drawAtCursor(c, byte);
        c.cursorX++;
        break;
    }
}

namespace {

// Bytes that the console draws as glyphs (every byte but NUL, newline, return, tab, backspace).
bool drawsGlyph(u8 byte) {
    return byte != 0 && byte != '\n' && byte != '\r' && byte != '\t' && byte != '\b';
}

// How many of the first `most` bytes are glyphs, before the first that is not. Eight bytes at a
// time while none of them is below 14, where all the bytes that are not glyphs lie.
size_t glyphsAtStart(const u8* bytes, size_t most) {
    const u64 ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    size_t run = 0;
    for (; run + 8 <= most; run += 8) {
        u64 eight;
        memcpy(&eight, bytes + run, sizeof eight);
        if ((eight - 14 * ones) & ~eight & highs) break; // a byte below 14 among them
    }
    while (run < most && drawsGlyph(bytes[run]))
        run++;
    return run;
}

// Draws `count` glyph bytes from the cursor on, all on the cursor's row (the caller makes sure
// they fit in the window's row), as that many single draws would; cells off the screen are
// skipped.
void drawRun(PrintConsole& console, const u8* bytes, int count) {
    Screen& screen = screens[console.screen];
    int row = console.windowY + console.cursorY;
    int column = console.windowX + console.cursorX;
    console.cursorX += count;
    if (row < 0 || row >= SCREEN_ROWS) return;
    int skip = column < 0 ? -column : 0;
    int end = column + count < screen.columns ? column + count : screen.columns;
    if (column + skip < end)
        memcpy(rowCells(screen, row) + column + skip, bytes + skip, end - column - skip);
}

} // namespace

namespace {

// The write's window on its screen becomes a ring, where it is not empty.
void ringStarts(const PrintConsole& console) {
    Span span = screenSpan(console);
    if (span.left < span.right && span.top < span.bottom)
        ring = Ring{&screens[console.screen], span, 0};
}

// The ring's rows put back in order on the screen.
void ringEnds(void) {
    if (ring.screen && ring.first != 0) {
        static u8 rows[SCREEN_ROWS][SCREEN_MAX_COLUMNS];
        Screen& screen = *ring.screen;
        size_t width = (size_t)(ring.span.right - ring.span.left);
        for (int row = ring.span.top; row < ring.span.bottom; row++)
            memcpy(rows[row], rowCells(screen, row) + ring.span.left, width);
        ring.screen = nullptr;
        for (int row = ring.span.top; row < ring.span.bottom; row++)
            memcpy(&screen.cells[row][ring.span.left], rows[row], width);
    }
    ring.screen = nullptr;
}

} // namespace

void consoleWrite(const char* text, size_t count) {
    if (!current) return;
    PrintConsole& console = *current;
    ringStarts(console);
    const u8* bytes = (const u8*)text;
    size_t i = 0;
    while (i < count) {
        if (!drawsGlyph(bytes[i])) {
            consoleWriteByte(&console, bytes[i++]);
            continue;
        }
        // A run of glyphs, drawn a row's worth at a time.
        if (console.cursorX >= console.windowWidth) newRow(console);
        size_t room = (size_t)(console.windowWidth - console.cursorX);
        size_t run = glyphsAtStart(bytes + i, room < count - i ? room : count - i);
        drawRun(console, bytes + i, (int)run);
        i += run;
    }
    ringEnds();
}
