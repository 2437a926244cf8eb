/*
 * Points printing at the output console before the run, then at the info console for a prompt that
 * waits for A.
 */
#include "system/interpreter/fullscreen_run.h"

#include "system/interpreter/interpreter.h"
#include "system/program/state.h"

void runCodeFullscreen(void) {
    screenUp = SCREEN_UP_FULLSCREEN_RUN;
    consoleClear();
    consoleSelect(&outputConsole);
    setWindow(&outputConsole, &fullscreenWindow);
    puts(consoleHeader);
    puts(runningHeader);
    putchar('\n');

    runCode();

    consoleSelect(&infoConsole);
    consoleClear();
    printf("Press A to get back to the Menu!");

    for (;;) {
        // False once the program is to close: leaves without waiting for A.
        if (!aptMainLoop()) return;
        hidScanInput();
        if (hidKeysDown() & KEY_A) return;
        gfxFlushBuffers();
        gfxSwapBuffers();
        gspWaitForVBlank();
    }
}
