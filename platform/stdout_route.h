// Standard output of the system goes, unbuffered, to the current console. What the host itself
// prints (dumps, errors) goes to the process's real standard output, hostOut().
#pragma once

#include <stdio.h>

void stdoutRouteToConsole(void);
FILE* hostOut(void);
