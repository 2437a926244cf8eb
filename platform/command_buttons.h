// The button that stores each editor command: `type` in scripts, typed or pasted text in the
// window and the terminal all tap it.
#pragma once

#include <stdint.h>

// The KEY_ bit of the button that stores `character` ("+" A, "-" B, ">" X, "<" Y, ";" up,
// "[" left, "." down, "]" right), or 0 for a character that is no command.
uint32_t commandButton(uint32_t character);
