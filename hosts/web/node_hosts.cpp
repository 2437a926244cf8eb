// The Node build of the process has the headless and batch hosts only: where the command line
// asks for the window or the terminal it says so and ends.
#include <stdio.h>

#include "hosts/terminal/terminal_host.h"
#include "hosts/window/window_host.h"

namespace {

int noScreen(void) {
    fputs("pocketbf: this build has no window and no terminal; use --script FILE or --run FILE\n",
          stderr);
    return 2;
}

} // namespace

int windowRun(const SessionSettings&) {
    return noScreen();
}

int terminalRun(const SessionSettings&) {
    return noScreen();
}

bool windowDisplayAvailable(void) {
    return false;
}

std::string windowKeysText(void) {
    return "";
}
