// The Program state, the three consoles, and the windows and texts the screens give them.
#pragma once

#include <stddef.h>

#include "platform/handheld.h"

enum {
    CODE_SIZE = 1000, // bytes of the code buffer, its end mark included
    CODE_CAPACITY = CODE_SIZE - 1,
    TAPE_SIZE = 500,
    LOOP_STACK_SIZE = 100,
};

typedef struct {
    s32 cellPointer;                // index of the current cell; never below 0
    char code[CODE_SIZE];           // the commands, then NUL up to the end of the buffer
    s32 codeLength;                 // number of commands stored
    s32 fullscreenEditor;           // 1 while the fullscreen editor runs, 0 in the split editor
    s32 cells[TAPE_SIZE];           // the tape
    s32 loopStack[LOOP_STACK_SIZE]; // positions of the "[" whose loops are open
    s32 loopDepth;                  // index of the top slot; -1: empty
} ProgramState;

extern ProgramState program;

// Which of the system's screens is up: set where each screen is entered, so that a host knows it
// from the view and never from the screens' text.
typedef enum {
    SCREEN_UP_MENU,
    SCREEN_UP_SPLIT_EDITOR,
    SCREEN_UP_FULLSCREEN_EDITOR,
    SCREEN_UP_FULLSCREEN_RUN,
} ScreenUp;

extern ScreenUp screenUp;

// Puts the Program state back as it is when the program starts (and forgets the last run).
void programReset(void);

// A fresh Program state whose code buffer holds the command characters of text, as the editor
// would have stored them (other characters are skipped). Returns how many commands text holds;
// when more than CODE_CAPACITY, the code buffer is left empty.
size_t programLoadCode(const char* text, size_t length);

extern PrintConsole editorConsole;
extern PrintConsole outputConsole;
extern PrintConsole infoConsole;

typedef struct {
    int column;
    int row;
    int width;
    int height;
} WindowRect;

extern const WindowRect splitEditorWindow;
extern const WindowRect splitOutputWindow;
extern const WindowRect fullscreenWindow;

void setWindow(PrintConsole* console, const WindowRect* window);

extern const char consoleRule[];
extern const char consoleHeader[];
extern const char editorHeader[];
extern const char runningHeader[];
