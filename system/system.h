// The system's entry, all that a host may call of it: the handheld program itself, and what a run
// without a screen (--run) needs.
#pragma once

#include <stddef.h>

#include "platform/handheld.h"

// The handheld program: start-up, the menu loop and the end; returns 0 when the system ends. It
// is the system's main, under the name a host calls it by.
int systemMain(void);

// The button that stores the command `character` in the editor ("+" A, "-" B, ">" X, "<" Y,
// ";" d-pad up, "[" left, "." down, "]" right), or 0 for a character that is no command.
u32 systemCommandButton(u32 character);

enum { SYSTEM_CODE_CAPACITY = 999 }; // commands the code buffer holds

// A fresh Program state whose code buffer holds the command characters of text, as the editor
// would have stored them; other characters are skipped. Returns how many commands text holds;
// when more than SYSTEM_CODE_CAPACITY, the code buffer is left empty.
size_t systemLoadCode(const char* text, size_t length);

typedef enum {
    SYSTEM_EXECUTOR_FAST,  // what every run of the screens uses
    SYSTEM_EXECUTOR_PLAIN, // one command a step: what defines a run
} SystemExecutor;

// Runs the code buffer once, its output going to standard output.
void systemRunCode(SystemExecutor executor);
