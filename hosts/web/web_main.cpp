// The page's program: one session after another, recorded for the page to download. A recording
// the page loads ends the session going on and is replayed by the next; when the system ends of
// itself the page says so.
#include <emscripten.h>
#include <stdio.h>
#include <sys/stat.h>

#include <string>

#include "hosts/web/web_host.h"

EM_JS(void, pageEnded, (int status), { Module.pageEnded(status); });

int main(void) {
    // The web C library starts with a umask of 0777, which would make every file the program
    // writes (the kept code) unreadable, to the page too; a shell's usual mask instead.
    umask(022);
    Script replay;
    std::string replayText;
    bool replaying = false;
    int status = 0;
    for (;;) {
        SessionSettings settings;
        settings.recordFile = WEB_RECORDING;
        if (replaying) {
            settings.resume = &replay;
            settings.resumeText = replayText;
        }
        std::string reason;
        if (!sessionPrepare(settings, reason)) { // a session goes on unrecorded
            fprintf(stderr, "pocketbf: %s\n", reason.c_str());
            settings.recordFile = nullptr;
            sessionPrepare(settings, reason);
        }
        status = webRun(settings);
        if (status >= 0) break;
        replaying = webTakeReplay(replay, replayText);
    }
    pageEnded(sessionEnd(status));
    return 0;
}
