// The eight commands of the dialect: the character the editor stores for each, the buttons that
// store it, and the one button a host taps for it. Every part of the system that knows the
// commands (the editor, the fast executor's preparation, the entry for the hosts) reads this table.
#pragma once

#include "platform/handheld.h"

// In the order the editor tests their buttons: the first that went down decides.
enum {
    COMMAND_ADD,   // "+"
    COMMAND_SUB,   // "-"
    COMMAND_RIGHT, // ">"
    COMMAND_LEFT,  // "<"
    COMMAND_PRINT, // ";": the current cell in decimal
    COMMAND_OPEN,  // "["
    COMMAND_PUT,   // ".": the current cell as a byte
    COMMAND_CLOSE, // "]"
    COMMAND_COUNT,
};

typedef struct {
    char character; // what the editor stores and the interpreter reads
    u32 keys;       // the buttons that store it (a direction: the d-pad's or the circle pad's)
    u32 button;     // the one button that taps it
} Command;

extern const Command commands[COMMAND_COUNT];

// The command whose character is `character`, or -1 for a character that is no command.
int commandOf(u32 character);
