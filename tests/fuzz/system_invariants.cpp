#include "tests/fuzz/system_invariants.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "hosts/base/utf8.h"
#include "hosts/headless/dump.h"
#include "platform/console.h"
#include "system/program/state.h"

namespace {

[[noreturn]] void broken(const char* what) {
    fprintf(stderr, "invariant broken: %s\n", what);
    abort();
}

void checkCode(void) {
    if (program.codeLength < 0 || program.codeLength > CODE_CAPACITY) broken("codeLength");
    for (int i = 0; i < CODE_SIZE; i++) {
        char c = program.code[i];
        if (i < program.codeLength ? !(c && strchr("+-><;[.]", c)) : c != 0) broken("code bytes");
    }
    if (program.cellPointer < 0) broken("cellPointer");
    for (s32 position : program.loopStack)
        if (position < 0 || position >= CODE_CAPACITY) broken("a loop stack slot off the code");
}

// Where the last frame left the pointer and the depth.
s32 pointerBefore = 0;
s32 depthBefore = -1;

void checkCursor(const PrintConsole& console) {
    if (console.cursorX < 0 || console.cursorX > console.windowWidth || console.cursorY < 0 ||
        console.cursorY >= console.windowHeight)
        broken("cursor outside its window");
}

// No cell holds 0, and every visible row dumps as its width in code points and a newline.
void checkScreens(void) {
    for (gfxScreen_t which : {GFX_TOP, GFX_BOTTOM}) {
        const Screen& screen = consoleScreen(which);
        if (memchr(screen.cells, 0, sizeof screen.cells)) broken("a cell holds 0");
        char line[DUMP_ROW_BYTES];
        for (int row = 0; row < SCREEN_ROWS; row++) {
            int length = dumpRow(which, row, line);
            int points = 0;
            uint32_t codePoint;
            for (int i = 0, used; i < length; i += used, points++)
                if ((used = utf8Decode(&line[i], (size_t)(length - i), codePoint)) == 0)
                    broken("a dump row that is no UTF-8");
            if (line[length - 1] != '\n' || points != screen.columns + 1) broken("dump row");
        }
    }
}

} // namespace

void frameBoundsStart(void) {
    pointerBefore = program.cellPointer;
    depthBefore = program.loopDepth;
}

// A frame holds at most one run, of at most stepLimit commands, each of which moves the pointer
// or the depth by one at most; a run that reaches the end puts the pointer back on cell 0.
void checkFrameBounds(uint64_t stepLimit) {
    int64_t limit = (int64_t)stepLimit;
    if (program.cellPointer > (int64_t)pointerBefore + limit) broken("the pointer ran ahead");
    int64_t moved = (int64_t)program.loopDepth - depthBefore;
    if (moved > limit || moved < -limit) broken("the depth ran away");
    pointerBefore = program.cellPointer;
    depthBefore = program.loopDepth;
}

void checkSystemInvariants(void) {
    checkCode();
    checkCursor(editorConsole);
    checkCursor(outputConsole);
    checkCursor(infoConsole);
    checkScreens();
}
