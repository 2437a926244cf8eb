// Runs one executor from a given Program state with a host whose poll can stop the run at its Nth
// call, and captures everything the run leaves: the output bytes, the state, the commands carried
// out, how it ended and the polls. For comparing the fast executor with the plain stepper.
#pragma once

#include <string>
#include <vector>

#include "system/interpreter/interpreter.h"
#include "system/program/state.h"

struct ExecutorOutcome {
    std::string output;
    ProgramState state;
    u64 steps;       // commands carried out
    bool reachedEnd; // the run reached the end mark
    RunEnd end;
    u64 polls;
    bool pollStopped; // the run ended because the poll said stop
    s32 nextAtStop;   // and the position of the command it would have carried out next; else -1
};

// stepLimit 0: no limit; stopAtPoll 0: the poll never says stop. pollPlan: the host asks for the
// first poll after pollPlan[0] commands, and at poll k for the next after pollPlan[k] (as a host
// stepping the run does).
ExecutorOutcome executorRun(RunResult (*executor)(void), const ProgramState& start, u64 stepLimit,
                            u64 stopAtPoll = 0, const std::vector<u64>& pollPlan = {});
