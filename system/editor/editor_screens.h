// The two editing screens behind the menu, and the run inside the split editor.
#pragma once

// The split editor: the editor text above, the output area below; R runs the code.
void editCode(void);

// The fullscreen editor: the editor text has the top screen to itself; there is no run.
void editCodeFullscreen(void);

void runCodeInEditor(void);

// The help block on the bottom screen.
void printHelp(void);
