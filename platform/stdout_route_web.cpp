// Standard output on the web. The web C library's stdout is a constant that cannot be pointed at
// another stream, so the route takes over the writes of descriptor 1 instead: while routed they
// go to the current console (or a stream of the host's), and the host's own writes (hostWrite) go
// to the real descriptor. Other descriptors are written as the C library writes them.
#include <errno.h>
#include <stdio.h>
#include <wasi/api.h>

#include "platform/console.h"
#include "platform/stdout_route.h"

// The C library's own write of a descriptor, under another name.
extern "C" __wasi_errno_t realFdWrite(__wasi_fd_t fd, const __wasi_ciovec_t* iovs, size_t count,
                                      __wasi_size_t* written)
    __attribute__((__import_module__("wasi_snapshot_preview1"), __import_name__("fd_write")));

namespace {

bool routed = false;
FILE* routedStream = nullptr;      // where the writes go instead of the console
OutputWrite routedWrite = nullptr; // the host's own write of a whole block onto that stream's end
bool flushing = false;
char buffer[1 << 16]; // static: the stream allocates nothing of its own

} // namespace

// Every write of a descriptor in the program comes here.
extern "C" __wasi_errno_t __wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t* iovs, size_t count,
                                          __wasi_size_t* written) {
    if (fd != 1 || !routed) return realFdWrite(fd, iovs, count, written);
    size_t total = 0;
    for (size_t i = 0; i < count; i++) {
        if (routedStream)
            fwrite(iovs[i].buf, 1, iovs[i].buf_len, routedStream);
        else
            consoleWrite((const char*)iovs[i].buf, iovs[i].buf_len);
        total += iovs[i].buf_len;
    }
    *written = (__wasi_size_t)total;
    return __WASI_ERRNO_SUCCESS;
}

void stdoutRouteToConsole(void) {
    fflush(stdout);
    if (!routed) setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    routed = true;
    routedStream = nullptr;
    routedWrite = nullptr;
}

void stdoutRouteToStream(FILE* stream) {
    stdoutRouteToConsole();
    routedStream = stream;
}

void stdoutRouteToOutput(FILE* stream, OutputWrite writeStraight) {
    stdoutRouteToStream(stream);
    routedWrite = writeStraight;
}

// A block of a run's output: straight out where the host writes the output itself (what stdout
// and its stream hold going first), else through stdout as any other write.
void stdoutRouteWrite(const char* bytes, size_t count) {
    if (routedWrite) {
        fflush(stdout);
        fflush(routedStream);
        routedWrite(bytes, count);
        return;
    }
    fwrite(bytes, 1, count, stdout);
}

bool stdoutRouteInBlocks(void) {
    return false; // the page and Node show each block as it comes
}

ssize_t hostWrite(const void* bytes, size_t count) {
    __wasi_ciovec_t iov = {(const uint8_t*)bytes, count};
    __wasi_size_t written = 0;
    __wasi_errno_t error = realFdWrite(1, &iov, 1, &written);
    if (error == __WASI_ERRNO_SUCCESS) return (ssize_t)written;
    errno = error;
    return -1;
}

void stdoutRouteFlush(void) {
    // The console calls below flush too; a flush that is writing must not start another.
    if (!routed || flushing) return;
    flushing = true;
    fflush(stdout);
    flushing = false;
}
