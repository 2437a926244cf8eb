// The page's program: one session after another, each recorded for the page to download and
// keep. Each begins with a fresh Program state: nothing of the code, the tape or the stack of
// the one before carries over. When the system ends of itself the page says so and waits for
// "Start again".
#include <emscripten.h>
#include <stdio.h>
#include <sys/stat.h>

#include <string>

#include "hosts/web/web_host.h"
#include "native/native.h"
#include "system/system.h"

EM_JS(void, pageEnded, (int status), { Module.pageEnded(status); });
// The session's recording has ended (`ended`: the system ended of itself, so there is nothing to
// resume).
EM_JS(void, pageSessionEnds, (int ended), { Module.pageSessionEnds(ended); });

namespace {

int runSession(const WebStart& start) {
    SessionSettings settings;
    settings.recordFile = WEB_RECORDING;
    if (!start.resumeText.empty()) {
        settings.resume = &start.resume;
        settings.resumeText = start.resumeText;
    }
    settings.code = start.code;
    std::string reason;
    if (!sessionPrepare(settings, reason)) { // a session goes on unrecorded
        fprintf(stderr, "pocketbf: %s\n", reason.c_str());
        settings.recordFile = nullptr;
        sessionPrepare(settings, reason);
    }
    systemLoadCode("", 0); // the Program state as the program starts
    int status = webRun(settings, start);
    pageSessionEnds(status >= 0);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // The web C library starts with a umask of 0777, which would make every file the program
    // writes (the kept code) unreadable, to the page too; a shell's usual mask instead.
    umask(022);
    systemUseNativeCode(nativeCompilerHere()); // runs go on as WebAssembly made for their code
    WebStart start = webFirstStart(argc, argv);
    for (;;) {
        int status = runSession(start);
        if (status >= 0) {
            pageEnded(sessionEnd(status));
            webWaitForNext();
        } else {
            sessionEnd(0);
        }
        start = webTakeNext();
    }
}
