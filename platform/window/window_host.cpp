#include <stdio.h>

#include "../hosts.h"

int windowRun(const Options&) {
    fprintf(stderr, "pocketbf: the window host is not built yet; use --script FILE\n");
    return 2;
}

bool windowDisplayAvailable(void) {
    return false;
}
