#include "stdout_route.h"

#include "console.h"

namespace {

FILE* realStdout = stdout;
FILE* consoleStream = nullptr;

ssize_t writeToConsole(void*, const char* bytes, size_t count) {
    consoleWrite(bytes, count);
    return (ssize_t)count;
}

} // namespace

void stdoutRouteToConsole(void) {
    if (consoleStream) return;
    fflush(realStdout);
    cookie_io_functions_t io = {nullptr, writeToConsole, nullptr, nullptr};
    consoleStream = fopencookie(nullptr, "w", io);
    if (!consoleStream) return;
    setvbuf(consoleStream, nullptr, _IONBF, 0);
    stdout = consoleStream;
}

FILE* hostOut(void) {
    return realStdout;
}
