/*
 * Runs the split and the fullscreen editor, which share one frame loop and differ in their windows
 * and in whether R runs the code. Printing goes to the selected console, so each screen selects
 * the editor console last, before the loop hands keys to handleEditorKeys. The code itself lives
 * in program and outlasts both screens.
 */
#include "system/editor/editor_screens.h"

#include "system/editor/editor_keys.h"
#include "system/interpreter/interpreter.h"
#include "system/program/state.h"

void printHelp(void) {
    consoleSelect(&infoConsole);
    consoleClear();
    puts("pocketbf : Brainf*ck Interpreter");
    puts("If you want to know how Brainf*ck");
    puts("works, search it up on Google.\n");
    puts(" - A     : +");
    puts(" - B     : -");
    puts(" - X     : >");
    puts(" - Y     : <");
    puts(" - UP    : ;");
    puts(" - DOWN  : .");
    puts(" - LEFT  : [");
    puts(" - RIGHT : ]");
    puts(" - L     : Remove last Character");
    puts(" - R     : Run Script");
    puts(" - Start : Exit Programm");
    putchar('\n');
    puts("I haven't implemented the \",\" operator");
    puts("ye, because I'm still thinking about a ");
    puts("way, how to implement it for 3DS. \n");
    puts("Instead I implemented the \";\"");
    puts("Operator, which outputs the value of ");
    puts("the current cell.");
}

static void setSplitWindows(void) {
    setWindow(&editorConsole, &splitEditorWindow);
    setWindow(&outputConsole, &splitOutputWindow);
}

void runCodeInEditor(void) {
    // Still acts on the editor console, which the loop left selected, so the old text is gone
    // before printCode writes it again at the end.
    consoleClear();
    consoleSelect(&outputConsole);
    setSplitWindows();
    puts(consoleRule);
    puts(consoleHeader);
    puts(runningHeader);
    putchar('\n');
    runCode();
    consoleSelect(&editorConsole);
    setSplitWindows();
    printCode();
}

// One editing screen's frame loop; R runs the code only where the screen allows it.
static void editorFrameLoop(bool runOnR) {
    for (;;) {
        if (!aptMainLoop()) return;
        hidScanInput();
        u32 keys = hidKeysDown();
        if (keys & KEY_START) return;
        if (keys & KEY_SELECT) consoleClear();
        // The run happens inside the frame, and handleEditorKeys then still gets the keys read
        // before it.
        if (runOnR && (keys & KEY_R)) runCodeInEditor();
        handleEditorKeys();
        gfxFlushBuffers();
        gfxSwapBuffers();
        gspWaitForVBlank();
    }
}

void editCode(void) {
    screenUp = SCREEN_UP_SPLIT_EDITOR;
    setSplitWindows();
    printHelp();
    consoleSelect(&outputConsole);
    puts(consoleRule);
    puts(consoleHeader);
    consoleSelect(&editorConsole);
    printCode();
    // removeLastCommand reads this: at 0 it redraws the output area's rule and header too.
    program.fullscreenEditor = 0;
    editorFrameLoop(true);
}

void editCodeFullscreen(void) {
    screenUp = SCREEN_UP_FULLSCREEN_EDITOR;
    setWindow(&editorConsole, &fullscreenWindow);
    printHelp();
    consoleSelect(&editorConsole);
    printCode();
    program.fullscreenEditor = 1;
    editorFrameLoop(false);
}
