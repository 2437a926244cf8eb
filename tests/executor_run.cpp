#include "tests/executor_run.h"

#include <stdio.h>

#include "platform/host.h"
#include "platform/run_control.h"
#include "system/interpreter/interpreter.h"

namespace {

u64 polls = 0;
u64 stopAt = 0;
bool stopped = false;
s32 nextAtStop = -1;
std::string captured;
std::vector<u64> plan;

u32 noButtons(void) {
    return 0;
}
bool goOn(void) {
    return true;
}
void nothing(void) {}
bool countingPoll(void) {
    if (++polls < plan.size()) aptRequestRunPoll(plan[polls]);
    if (polls != stopAt) return true;
    stopped = true;
    nextAtStop = runNextPosition;
    return false;
}

const Host host = {noButtons, goOn, nothing, countingPoll, nothing};

ssize_t capture(void*, const char* bytes, size_t count) {
    captured.append(bytes, count);
    return (ssize_t)count;
}

} // namespace

ExecutorOutcome executorRun(RunResult (*executor)(void), const ProgramState& start, u64 stepLimit,
                            u64 stopAtPoll, const std::vector<u64>& pollPlan) {
    platformStart(&host, stepLimit);
    plan = pollPlan;
    if (!plan.empty()) aptRequestRunPoll(plan[0]);
    program = start;
    polls = 0;
    stopAt = stopAtPoll;
    stopped = false;
    nextAtStop = -1;
    captured.clear();
    cookie_io_functions_t io = {nullptr, capture, nullptr, nullptr};
    FILE* stream = fopencookie(nullptr, "w", io);
    FILE* saved = stdout;
    stdout = stream;
    RunResult result = executor();
    stdout = saved;
    fclose(stream);
    return ExecutorOutcome{captured,   program, result.commands, result.end == RUN_REACHED_END,
                           result.end, polls,   stopped,         nextAtStop};
}
