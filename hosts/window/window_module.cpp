#include "hosts/window/window_module.h"

#include "hosts/window/window_host.h"
#include "system/system.h"
#ifdef POCKETBF_NATIVE
#include "native/native.h"
#endif

namespace {

// The module's own copy of the system carries out runs as native code where it can be made, as
// the program's does unless an executor is asked for (which only --run takes).
int runWindow(const SessionSettings& settings) {
#ifdef POCKETBF_NATIVE
    systemUseNativeCode(nativeCompilerHere());
#endif
    return windowRun(settings);
}

} // namespace

extern "C" __attribute__((visibility("default"))) const WindowModule* pocketbfWindowModule(void) {
    static const WindowModule module = {runWindow, windowDisplayAvailable};
    return &module;
}
