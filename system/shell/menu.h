// The main menu: a title box and six entries; returns the entry the user confirms.
#pragma once

enum {
    MENU_EDIT_CODE = 1,
    MENU_EDIT_FULLSCREEN = 2,
    MENU_RUN_FULLSCREEN = 3,
    MENU_LOAD = 4,
    MENU_SAVE = 5,
    MENU_EXIT = 6,
};

int mainMenu(void);
void printBanner(void);
