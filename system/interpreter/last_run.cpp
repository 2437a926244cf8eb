// The screens' run, and the record of how the last run went (what the hosts' view shows).
#include "system/interpreter/interpreter.h"

LastRun lastRun;
s32 runNextPosition = -1;

void runCode(void) {
    lastRun.result = runCodeFast();
    lastRun.ran = 1;
    runNextPosition = -1;
}
