// Runs the code buffer over the tape, one command at a time.
#pragma once

// Runs the code buffer once from position 0; its output goes to the current console.
void runCode(void);

// Cell pointer 0 and every cell 0; the loop stack and its depth stay.
void resetTape(void);
