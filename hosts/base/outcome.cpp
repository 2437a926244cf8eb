#include "hosts/base/outcome.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <new>

#include "platform/stdout_route.h"

namespace {

volatile sig_atomic_t stopSignal = 0;
bool writeFailed = false;

FILE* outStream = nullptr;
char outBuffer[1 << 16];
int outError = 0; // errno of the first write to standard output that failed

// After the first failure nothing more is written: what would follow could only come out torn.
ssize_t writeToStandardOutput(void*, const char* bytes, size_t count) {
    size_t done = 0;
    while (done < count && !outError) {
        ssize_t wrote = hostWrite(bytes + done, count - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0)
            outError = wrote < 0 ? errno : EIO;
        else
            done += (size_t)wrote;
    }
    return outError ? -1 : (ssize_t)count;
}

void onStopSignal(int number) {
    stopSignal = number;
}

void catchUnlessIgnored(int number) {
    struct sigaction old;
    if (sigaction(number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Writes under way finish; a second signal, while the output cannot drain, ends it all.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(number, &action, nullptr);
}

void checkStandardOutput(void) {
    if (outError) outcomeWriteFailed("standard output", strerror(outError));
}

} // namespace

void outcomeCatchStopSignals(void) {
    stopSignal = 0;
    writeFailed = false;
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        catchUnlessIgnored(number);
}

ssize_t outcomeWrite(const char* bytes, size_t count) {
    return writeToStandardOutput(nullptr, bytes, count);
}

FILE* outcomeOut(void) {
    if (outStream) return outStream;
    cookie_io_functions_t io = {nullptr, writeToStandardOutput, nullptr, nullptr};
    outStream = fopencookie(nullptr, "w", io);
    if (!outStream) throw std::bad_alloc();
    // A terminal sees each line as it comes; a file or a pipe gets large blocks.
    setvbuf(outStream, outBuffer, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, sizeof outBuffer);
    return outStream;
}

bool outcomeStopping(void) {
    checkStandardOutput();
    return writeFailed || stopSignal;
}

void outcomeWriteFailed(const std::string& name, const std::string& reason) {
    if (writeFailed) return;
    writeFailed = true;
    fprintf(stderr, "pocketbf: cannot write %s: %s\n", name.c_str(), reason.c_str());
}

int outcomeFinish(int status) {
    fflush(stdout); // where standard output is routed to outcomeOut, through it
    fflush(outcomeOut());
    checkStandardOutput();
    if (writeFailed) return 1;
    return stopSignal ? 128 + stopSignal : status;
}
