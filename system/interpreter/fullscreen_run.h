// The run screen behind "Run Code in Fullscreen": the output on the top screen, then a prompt.
#pragma once

void runCodeFullscreen(void);
