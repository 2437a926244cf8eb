// Run control: the stand-in's own calls, which the handheld's interface does not have. A long
// computation such as a program run reads no buttons; the system asks these instead, and the host
// answers them and steers the run through the rest.
#pragma once

#include "platform/handheld.h"

// The system's side: how many commands one run may carry out (0: no limit), and, at a fixed
// interval of commands, whether the run may go on (false: the user stopped it, or the program is
// to close), saying how many commands it has carried out.
enum { APT_RUN_POLL_INTERVAL = 65536 };
u64 aptRunStepLimit(void);
bool aptRunPoll(u64 commandsDone);
// After a poll and at the start of a run: whether the host asked for the next poll after exactly
// so many commands (to step a run, or to show it slowly), taken once; 0: it did not, and the run
// polls at its own interval.
u64 aptTakeRunPollRequest(void);
// Whether a run's output may wait for a whole block of it across polls: true when standard output
// goes to a file or a pipe, which nothing shows at a poll; false when a screen or a terminal
// shows it, and at every poll it must be out.
bool aptRunOutputInBlocks(void);

// The host's side. The commands that runs starting from now may carry out (0: no limit), until it
// is set again.
void aptSetRunStepLimit(u64 stepLimit);

// At a poll: the commands the run going on has carried out.
u64 aptRunCommands(void);

// Asks the run going on (at one of its polls) or the next run for its next poll after exactly
// `commands` more commands (at least 1).
void aptRequestRunPoll(u64 commands);
