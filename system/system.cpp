// The system's entry for the hosts (systemMain is the shell's main).
#include "system/system.h"

#include "system/interpreter/interpreter.h"
#include "system/program/commands.h"
#include "system/program/state.h"

static_assert((int)SYSTEM_CODE_CAPACITY == (int)CODE_CAPACITY,
              "the entry tells the hosts the capacity");

u32 systemCommandButton(u32 character) {
    int command = commandOf(character);
    return command < 0 ? 0 : commands[command].button;
}

size_t systemLoadCode(const char* text, size_t length) {
    return programLoadCode(text, length);
}

void systemRunCode(SystemExecutor executor) {
    if (executor == SYSTEM_EXECUTOR_PLAIN) {
        runCodePlain();
    } else {
        runCodeFast();
    }
}
