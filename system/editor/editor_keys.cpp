#include "system/editor/editor_keys.h"

#include "system/program/commands.h"
#include "system/program/state.h"

void printCode(void) {
    puts(editorHeader);
    for (s32 i = 0; i < program.codeLength; i++)
        putchar(program.code[i]);
}

// Stores a command at the end of the buffer and echoes it. A full buffer keeps its end mark
// and takes nothing.
static void appendCommand(char command) {
    if (program.codeLength >= CODE_CAPACITY) return;
    program.code[program.codeLength++] = command;
    putchar(command);
}

static void removeLastCommand(void) {
    if (program.codeLength == 0) return;
    program.codeLength--;
    program.code[program.codeLength] = 0;
    consoleClear();
    if (program.fullscreenEditor == 0) {
        // The editor window covers the top of the output area: draw its rule and header again.
        consoleSelect(&outputConsole);
        setWindow(&outputConsole, &splitOutputWindow);
        puts(consoleRule);
        puts(consoleHeader);
    }
    consoleSelect(&editorConsole);
    printCode();
}

void handleEditorKeys(void) {
    u32 keys = hidKeysDown();
    for (const Command& command : commands) {
        if (keys & command.keys) {
            appendCommand(command.character);
            return;
        }
    }
    if (keys & KEY_L) removeLastCommand();
}
