#include "apt.h"
#include "console.h"
#include "hid.h"
#include "host.h"

namespace {
const Host* activeHost = nullptr;
} // namespace

void platformStart(const Host* host, u64 stepLimit) {
    activeHost = host;
    consoleResetScreens();
    hidReset();
    aptReset(stepLimit);
}

const Host& platformHost(void) {
    return *activeHost;
}
