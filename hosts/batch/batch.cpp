#include "hosts/batch/batch.h"

#include <string>

#include "hosts/shared/text_file.h"
#include "platform/host.h"
#include "system/system.h"

namespace {

u32 noButtons(void) {
    return 0;
}
bool keepRunning(void) {
    return true;
}
void nothing(void) {}

} // namespace

const Host batchHost = {noButtons, keepRunning, nothing, keepRunning, nothing};

int batchRun(const char* path, uint64_t stepLimit, bool plainExecutor) {
    std::string text, reason;
    if (!readTextFile(path, text, reason)) {
        fprintf(stderr, "pocketbf: cannot read program '%s': %s\n", path, reason.c_str());
        return 2;
    }
    size_t count = systemLoadCode(text.data(), text.size());
    if (count > SYSTEM_CODE_CAPACITY) {
        fprintf(stderr, "pocketbf: program '%s' holds %zu commands; at most %d fit\n", path, count,
                (int)SYSTEM_CODE_CAPACITY);
        return 2;
    }
    platformStart(&batchHost, stepLimit);
    systemRunCode(plainExecutor ? SYSTEM_EXECUTOR_PLAIN : SYSTEM_EXECUTOR_FAST);
    fflush(stdout);
    return 0;
}
