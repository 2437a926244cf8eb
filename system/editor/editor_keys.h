// The editor's keys and the code buffer: one command appended per press, L removes the last.
#pragma once

void handleEditorKeys(void);

// The editor text: editorHeader as a line, then the stored commands with no newline after them.
void printCode(void);
