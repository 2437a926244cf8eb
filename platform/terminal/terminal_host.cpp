/*
 * Turns a terminal run down with a message and status 2.
 */
#include <stdio.h>

#include "../hosts.h"

int terminalRun(const Options&) {
    fprintf(stderr, "pocketbf: the terminal host is not built yet; use --script FILE\n");
    return 2;
}
