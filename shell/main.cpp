// The system's entry: start-up, the menu loop, and the end.
#include "../editor/editor_screens.h"
#include "../interpreter/fullscreen_run.h"
#include "menu.h"
#include "state.h"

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
