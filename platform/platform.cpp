/*
 * Keeps the current host and resets, saves or restores the platform's state through the modules
 * that own it. platformStart must come before any call of platformHost, which dereferences the
 * pointer set there.
 */
#include "platform/apt.h"
#include "platform/console.h"
#include "platform/hid.h"
#include "platform/host.h"

namespace {
const Host* activeHost = nullptr;
} // namespace

void platformStart(const Host* host, u64 stepLimit) {
    // Only the pointer is kept, so the host must outlive its use.
    activeHost = host;
    consoleResetScreens();
    hidReset();
    aptReset(stepLimit);
}

const Host& platformHost(void) {
    return *activeHost;
}

void platformSave(PlatformSnapshot& snapshot) {
    consoleSave(snapshot.consoles);
    snapshot.buttons = hidSave();
}

void platformRestore(const PlatformSnapshot& snapshot) {
    consoleRestore(snapshot.consoles);
    hidRestore(snapshot.buttons);
}
