#include "hosts/window/window_module.h"

#include "hosts/window/window_host.h"

extern "C" __attribute__((visibility("default"))) const WindowModule* pocketbfWindowModule(void) {
    static const WindowModule module = {windowRun, windowDisplayAvailable};
    return &module;
}
