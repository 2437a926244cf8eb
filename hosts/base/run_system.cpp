/*
 * Runs the system between setting up its platform and flushing the output routed meanwhile.
 */
#include "hosts/base/run_system.h"

#include "platform/stdout_route.h"
#include "system/system.h"

int runSystem(const Host* host, u64 stepLimit) {
    platformStart(host, stepLimit);
    stdoutRouteToConsole();
    int status = systemMain();
    stdoutRouteFlush();
    return status;
}
