// The system's main: start-up, the menu loop, and the end.
#include "system/editor/editor_screens.h"
#include "system/interpreter/fullscreen_run.h"
#include "system/program/state.h"
#include "system/shell/menu.h"
#include "system/system.h"

// On the handheld this is the program's own main. Here the process has a main of its own (it reads
// the command line and picks a host), which starts this one under the name systemMain.
#define main systemMain

int main(void) {
    gfxInitDefault();
    consoleInit(GFX_TOP, &editorConsole);
    consoleInit(GFX_TOP, &outputConsole);
    consoleInit(GFX_BOTTOM, &infoConsole);

    while (aptMainLoop()) {
        int entry = mainMenu();
        if (entry == MENU_EXIT) break;
        switch (entry) {
        case MENU_EDIT_CODE: editCode(); break;
        case MENU_EDIT_FULLSCREEN: editCodeFullscreen(); break;
        case MENU_RUN_FULLSCREEN: runCodeFullscreen(); break;
        default: break; // loading and saving scripts are not there yet
        }
    }

    gfxExit();
    return 0;
}
