#include "platform/stdout_route.h"

#include <unistd.h>

#include "platform/console.h"

namespace {

FILE* realStdout = stdout;
FILE* consoleStream = nullptr;
bool flushing = false;
bool inBlocks = false;
FILE* outputStream = nullptr; // the stream onto the real standard output, while routed to it
OutputWrite outputWrite = nullptr;
char buffer[1 << 16]; // static: the stream allocates nothing of its own

ssize_t writeToConsole(void*, const char* bytes, size_t count) {
    consoleWrite(bytes, count);
    return (ssize_t)count;
}

} // namespace

void stdoutRouteToConsole(void) {
    fflush(realStdout);
    inBlocks = false;
    outputStream = nullptr;
    if (consoleStream) { // routed before (and put back since, as a test does)
        stdout = consoleStream;
        return;
    }
    cookie_io_functions_t io = {nullptr, writeToConsole, nullptr, nullptr};
    consoleStream = fopencookie(nullptr, "w", io);
    if (!consoleStream) return;
    setvbuf(consoleStream, buffer, _IOFBF, sizeof buffer);
    stdout = consoleStream;
}

void stdoutRouteToStream(FILE* stream) {
    fflush(stdout);
    stdout = stream;
    inBlocks = false;
    outputStream = nullptr;
}

void stdoutRouteToOutput(FILE* stream, OutputWrite writeStraight) {
    stdoutRouteToStream(stream);
    inBlocks = !isatty(STDOUT_FILENO);
    outputStream = stream;
    outputWrite = writeStraight;
}

void stdoutRouteWrite(const char* bytes, size_t count) {
    if (consoleStream && stdout == consoleStream && !flushing) {
        stdoutRouteFlush();
        flushing = true; // as in a flush: the console's calls do not flush again
        consoleWrite(bytes, count);
        flushing = false;
    } else if (outputStream && stdout == outputStream && outputWrite) {
        fflush(outputStream);
        outputWrite(bytes, count);
    } else {
        fwrite(bytes, 1, count, stdout);
    }
}

bool stdoutRouteInBlocks(void) {
    return inBlocks;
}

FILE* hostOut(void) {
    return realStdout;
}

ssize_t hostWrite(const void* bytes, size_t count) {
    return write(STDOUT_FILENO, bytes, count);
}

void stdoutRouteFlush(void) {
    // The console calls below flush too; a flush that is writing must not start another.
    if (!consoleStream || flushing) return;
    flushing = true;
    fflush(consoleStream);
    flushing = false;
}
