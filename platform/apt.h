// The application's main-loop state: running, suspended (the host blocks), or closing for good.
#pragma once

#include "platform/handheld.h"

void aptReset(u64 stepLimit);

// The commands that runs starting from now may carry out (0: no limit), until it is set again.
void aptSetRunStepLimit(u64 stepLimit);

// At a poll: the commands the run going on has carried out.
u64 aptRunCommands(void);

// Asks the run going on (at one of its polls) or the next run for its next poll after exactly
// `commands` more commands (at least 1).
void aptRequestRunPoll(u64 commands);
