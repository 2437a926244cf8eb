/*
 * Gives each command character its place in one table, which a linear search finds.
 */
#include "system/program/commands.h"

// Rows follow the order of the COMMAND_ enum, so its values index them.
const Command commands[COMMAND_COUNT] = {
    {'+', KEY_A, KEY_A},        {'-', KEY_B, KEY_B},          {'>', KEY_X, KEY_X},
    {'<', KEY_Y, KEY_Y},        {';', KEY_UP, KEY_DUP},       {'[', KEY_LEFT, KEY_DLEFT},
    {'.', KEY_DOWN, KEY_DDOWN}, {']', KEY_RIGHT, KEY_DRIGHT},
};

int commandOf(u32 character) {
    for (int command = 0; command < COMMAND_COUNT; command++)
        if ((u32)(unsigned char)commands[command].character == character) return command;
    return -1;
}
