#include "platform/apt.h"

#include "platform/host.h"
#include "platform/stdout_route.h"

namespace {
bool closing = false;
u64 stepLimit = 0;
} // namespace

void aptReset(u64 limit) {
    closing = false;
    stepLimit = limit;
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

bool aptRunPoll(void) {
    stdoutRouteFlush();
    return platformHost().runPoll();
}
