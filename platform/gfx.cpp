// Frames. The screens are single-buffered cell stores, so flushing and swapping have nothing to
// do; the vertical blank is where the host presents the screens and paces the frame.
#include "platform/console.h"
#include "platform/host.h"
#include "platform/stdout_route.h"

void gfxInitDefault(void) {
    consoleResetScreens();
}

void gfxExit(void) {
    stdoutRouteFlush();
    platformHost().exit();
}

void gfxFlushBuffers(void) {}

void gfxSwapBuffers(void) {}

void gspWaitForVBlank(void) {
    stdoutRouteFlush();
    platformHost().waitForVBlank();
}
