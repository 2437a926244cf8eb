/*
 * Runs the main menu on the editor's console and hands back the number of the entry highlighted
 * when its loop ended. Each pass reads the keys once, redraws the page only after an up or down
 * press, and presents the frame. The highlight is a local, so each visit starts at the first
 * entry.
 */
#include "system/shell/menu.h"

#include "system/program/state.h"

static const char* const highlightedLines[] = {
    " > Edit Code",
    " > Edit Code in Fullscreen",
    " > Run Code in Fullscreen",
    " > Load Brainf*ck Script (WIP)",
    " > Save Brainf*ck Script (WIP)",
    " > Exit",
};

static const char* const plainLines[] = {
    "   Edit Code",
    "   Edit Code in Fullscreen",
    "   Run Code in Fullscreen",
    "   Load Brainf*ck Script (WIP)",
    "   Save Brainf*ck Script (WIP)",
    "   Exit",
};

void printBanner(void) {
    puts(" +------------------------------------------+");
    puts(" |                                          |");
    puts(" |     pocketbf : Brainf*ck Interpreter     |");
    puts(" |                                          |");
    puts(" +------------------------------------------+\n\n");
}

static const char* entryLine(int entry, int highlighted) {
    // Entries count from 1, the arrays from 0: entry 6 takes slot 5.
    return entry == highlighted ? highlightedLines[entry - 1] : plainLines[entry - 1];
}

// The title box and the six entries; the last entry's line has no newline after it.
static void printMenuPage(int highlighted) {
    printBanner();
    for (int entry = MENU_EDIT_CODE; entry < MENU_EXIT; entry++)
        puts(entryLine(entry, highlighted));
    printf("%s", entryLine(MENU_EXIT, highlighted));
}

int mainMenu(void) {
    screenUp = SCREEN_UP_MENU;
    consoleSelect(&infoConsole);
    consoleClear();
    consoleSelect(&editorConsole);
    consoleClear();

    int highlighted = MENU_EDIT_CODE;
    printMenuPage(highlighted);

    for (;;) {
        if (!aptMainLoop()) break;
        hidScanInput();
        u32 keys = hidKeysDown();
        // Tested before the movement, so A and down pressed together confirm the entry highlighted
        // until then.
        if (keys & (KEY_START | KEY_A)) break; // Start confirms as A does
        bool up = keys & KEY_UP;
        bool down = keys & KEY_DOWN;
        if (up || down) {
            // The two tests run in turn: with up and down in one frame, entry 3 goes to 2 and
            // back, while entry 1 moves to 2.
            if (up && highlighted > MENU_EDIT_CODE) highlighted--;
            if (down && highlighted < MENU_EXIT) highlighted++;
            consoleClear();
            printMenuPage(highlighted);
        }
        gfxFlushBuffers();
        gfxSwapBuffers();
        gspWaitForVBlank();
    }
    consoleClear();
    return highlighted;
}
