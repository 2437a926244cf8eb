#include "system/program/state.h"

#include <string.h>

#include "system/interpreter/interpreter.h"
#include "system/program/commands.h"

ProgramState program = {0, {0}, 0, 0, {0}, {0}, -1};
ScreenUp screenUp = SCREEN_UP_MENU;

void programReset(void) {
    memset(&program, 0, sizeof program);
    program.loopDepth = -1;
    screenUp = SCREEN_UP_MENU;
    lastRun = LastRun{}; // no run yet
}

size_t programLoadCode(const char* text, size_t length) {
    programReset();
    size_t count = 0;
    for (size_t i = 0; i < length; i++) {
        if (commandOf((unsigned char)text[i]) < 0) continue;
        if (count < CODE_CAPACITY) program.code[count] = text[i];
        count++;
    }
    if (count > CODE_CAPACITY) {
        programReset();
        return count;
    }
    program.codeLength = (s32)count;
    return count;
}

PrintConsole editorConsole;
PrintConsole outputConsole;
PrintConsole infoConsole;

// The output windows end on the screen's last row, 29: a console scrolls at its window's last
// row, so the newest output always stands on a row that is shown.
const WindowRect splitEditorWindow = {1, 1, 46, 28};
const WindowRect splitOutputWindow = {1, 20, 46, 10};
const WindowRect fullscreenWindow = {1, 1, 46, 29};

void setWindow(PrintConsole* console, const WindowRect* window) {
    consoleSetWindow(console, window->column, window->row, window->width, window->height);
}

const char consoleRule[] = "----------------------------------------------";
const char consoleHeader[] = "Brainf*ck Console : ";
const char editorHeader[] = "Brainf*ck Editor : ";
const char runningHeader[] = "Running Code :";
