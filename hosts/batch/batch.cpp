#include "hosts/batch/batch.h"

#include <stdio.h>

#include <string>

#include "hosts/base/outcome.h"
#include "hosts/base/text_file.h"
#include "hosts/base/words.h"
#include "platform/host.h"
#include "platform/run_control.h"
#include "platform/stdout_route.h"
#include "system/system.h"

namespace {

u32 noButtons(void) {
    return 0;
}
bool keepRunning(void) {
    return true;
}
void nothing(void) {}

// A stop signal or a failed write ends the run at its next poll.
bool pollUntilStopped(void) {
    fflush(stdout); // what the run has printed is out, or its failure known, before it goes on
    return !outcomeStopping();
}

const Host batchRunHost = {noButtons, keepRunning, nothing, pollUntilStopped, nothing};

} // namespace

const Host batchHost = {noButtons, keepRunning, nothing, keepRunning, nothing};

int batchRun(const char* path, uint64_t stepLimit, bool plainExecutor) {
    std::string text, reason;
    if (!readTextFile(path, PROGRAM_FILE_LIMIT, text, reason)) {
        fprintf(stderr, "pocketbf: cannot read program %s: %s\n", quotedName(path).c_str(),
                reason.c_str());
        return 2;
    }
    size_t count = systemLoadCode(text.data(), text.size());
    if (count > SYSTEM_CODE_CAPACITY) {
        fprintf(stderr, "pocketbf: program %s holds %zu commands; at most %d fit\n",
                quotedName(path).c_str(), count, (int)SYSTEM_CODE_CAPACITY);
        return 2;
    }
    platformStart(&batchRunHost, stepLimit);
#ifdef __EMSCRIPTEN__
    aptSetRunYields(true); // the executor called again at each poll gets the engine's best code
#endif
    stdoutRouteToOutput(outcomeOut());
    outcomeCatchStopSignals();
    systemRunCode(plainExecutor ? SYSTEM_EXECUTOR_PLAIN : SYSTEM_EXECUTOR_FAST);
    return outcomeFinish(0);
}
