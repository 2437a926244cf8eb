/*
 * Maps characters to buttons in one switch, whose 0 also lets batchLoadProgram skip text that is
 * no command.
 */
#include "command_buttons.h"

#include "handheld.h"

uint32_t commandButton(uint32_t character) {
    switch (character) {
    case '+': return KEY_A;
    case '-': return KEY_B;
    case '>': return KEY_X;
    case '<': return KEY_Y;
    case ';': return KEY_DUP;
    case '[': return KEY_DLEFT;
    case '.': return KEY_DDOWN;
    case ']': return KEY_DRIGHT;
    default: return 0;
    }
}
