// The handheld's programming interface as the system sees it: integer types, screens, text
// consoles, buttons, frames and the application main-loop check. The system includes this header
// and the C library, nothing else; every host plugs in below it.
#pragma once

#include <stdint.h>
#include <stdio.h>

typedef uint8_t u8;
typedef uint32_t u32;
typedef uint64_t u64;
typedef int32_t s32;

typedef enum { GFX_TOP = 0, GFX_BOTTOM = 1 } gfxScreen_t;

// A text console: a window of character cells on one screen and a cursor inside it. The window is
// given in cells of the screen (column, row, width, height); the cursor counts from its top-left.
typedef struct {
    gfxScreen_t screen;
    int windowX;
    int windowY;
    int windowWidth;
    int windowHeight;
    int cursorX;
    int cursorY;
    int tabSize;
} PrintConsole;

PrintConsole* consoleInit(gfxScreen_t screen, PrintConsole* console);
PrintConsole* consoleSelect(PrintConsole* console);
void consoleSetWindow(PrintConsole* console, int x, int y, int width, int height);
void consoleClear(void);

enum {
    KEY_A = 1u << 0,
    KEY_B = 1u << 1,
    KEY_SELECT = 1u << 2,
    KEY_START = 1u << 3,
    KEY_DRIGHT = 1u << 4,
    KEY_DLEFT = 1u << 5,
    KEY_DUP = 1u << 6,
    KEY_DDOWN = 1u << 7,
    KEY_R = 1u << 8,
    KEY_L = 1u << 9,
    KEY_X = 1u << 10,
    KEY_Y = 1u << 11,
    KEY_CPAD_RIGHT = 1u << 28,
    KEY_CPAD_LEFT = 1u << 29,
    KEY_CPAD_UP = 1u << 30,
    KEY_CPAD_DOWN = 1u << 31,
    KEY_UP = KEY_DUP | KEY_CPAD_UP,
    KEY_DOWN = KEY_DDOWN | KEY_CPAD_DOWN,
    KEY_LEFT = KEY_DLEFT | KEY_CPAD_LEFT,
    KEY_RIGHT = KEY_DRIGHT | KEY_CPAD_RIGHT,
};

void hidScanInput(void);
u32 hidKeysDown(void);

void gfxInitDefault(void);
void gfxExit(void);
void gfxFlushBuffers(void);
void gfxSwapBuffers(void);
void gspWaitForVBlank(void);

// True while the program may run; blocks while the program is suspended; false from the moment
// the program is asked to close, at every call after that too.
bool aptMainLoop(void);
