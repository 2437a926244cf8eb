#include "hosts/batch/batch.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // What the run has printed is out, or its failure known, before it goes on; into a file or a
    // pipe it goes in whole blocks, and a failure is known when one is written.
    if (!stdoutRouteInBlocks()) fflush(stdout);
    return !outcomeStopping();
}

const Host batchRunHost = {noButtons, keepRunning, nothing, pollUntilStopped, nothing};

// A pipe on standard output is made to hold 16 of a run's 64 KB blocks (where it held fewer and
// the system allows), so that a run's write waits for no reader that is late to take the block
// before.
void roomierPipe(void) {
    const int room = 16 << 16;
    struct stat status;
    if (fstat(STDOUT_FILENO, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
    if (fcntl(STDOUT_FILENO, F_GETPIPE_SZ) < room) fcntl(STDOUT_FILENO, F_SETPIPE_SZ, room);
}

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
    roomierPipe();
#ifdef __EMSCRIPTEN__
    aptSetRunYields(true); // the executor called again at each poll gets the engine's best code
#endif
    stdoutRouteToOutput(outcomeOut(), outcomeWrite);
    outcomeCatchStopSignals();
    systemRunCode(plainExecutor ? SYSTEM_EXECUTOR_PLAIN : SYSTEM_EXECUTOR_FAST);
    return outcomeFinish(0);
}
