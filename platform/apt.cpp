#include "platform/apt.h"

#include "platform/host.h"
#include "platform/stdout_route.h"

namespace {
bool closing = false;
u64 stepLimit = 0;
u64 pollRequest = 0; // the host's wish for the next poll; 0: none
u64 runCommands = 0; // what the run going on had carried out at its last poll
} // namespace

void aptReset(u64 limit) {
    closing = false;
    stepLimit = limit;
    pollRequest = 0;
}

void aptRequestRunPoll(u64 commands) {
    pollRequest = commands ? commands : 1;
}

u64 aptTakeRunPollRequest(void) {
    u64 commands = pollRequest;
    pollRequest = 0;
    return commands;
}

bool aptMainLoop(void) {
    stdoutRouteFlush();
    if (!closing && !platformHost().mainLoop()) closing = true;
    return !closing;
}

void aptSetRunStepLimit(u64 limit) {
    stepLimit = limit;
}

u64 aptRunStepLimit(void) {
    return stepLimit;
}

u64 aptRunCommands(void) {
    return runCommands;
}

bool aptRunOutputInBlocks(void) {
    return stdoutRouteInBlocks();
}

bool aptRunPoll(u64 commandsDone) {
    runCommands = commandsDone;
    stdoutRouteFlush();
    return platformHost().runPoll();
}
