#include "hosts/web/web_session.h"

#include <emscripten.h>
#include <string.h>

#include "hosts/base/text_file.h"
#include "hosts/web/web_host.h"

namespace {

bool nextAsked = false;
WebStart next;

// The recording at path, read for a resume; false, with the reason, when it cannot be.
bool readRecording(const char* path, WebStart& start, std::string& reason) {
    return readTextFile(path, SCRIPT_FILE_LIMIT, start.resumeText, reason) &&
           scriptParse(start.resumeText.data(), start.resumeText.size(), start.resume, reason);
}

void ask(WebStart start) {
    next = std::move(start);
    nextAsked = true;
    webCloseSession();
}

} // namespace

WebStart webFirstStart(int argc, char** argv) {
    WebStart start;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string reason;
        if (!strcmp(argv[i], "--code")) start.code = argv[i + 1];
        if (!strcmp(argv[i], "--notice")) start.notice = argv[i + 1];
        bool resume = !strcmp(argv[i], "--resume"), replay = !strcmp(argv[i], "--replay");
        if ((resume || replay) && !readRecording(argv[i + 1], start, reason)) {
            start.resume = Script();
            start.resumeText.clear();
            start.notice =
                (resume ? "the last session cannot be resumed: " : "cannot replay: ") + reason;
        }
    }
    return start;
}

bool webNextAsked(void) {
    return nextAsked;
}

WebStart webTakeNext(void) {
    nextAsked = false;
    WebStart start = std::move(next);
    next = WebStart();
    return start;
}

void webWaitForNext(void) {
    while (!nextAsked)
        webWaitForPage();
}

// What the page calls.
extern "C" {

// Replays the recording at path in place of the session going on; false, with the notice on the
// status line, when it cannot be read.
EMSCRIPTEN_KEEPALIVE int pageReplay(const char* path) {
    WebStart start;
    std::string reason;
    if (!readRecording(path, start, reason)) {
        pageSetNotice(("cannot replay: " + reason).c_str());
        return 0;
    }
    ask(std::move(start));
    return 1;
}

// A fresh session in place of the one going on, the commands of `code` pasted into its editor
// (none: "") and `notice` on its status line (none: "").
EMSCRIPTEN_KEEPALIVE void pageNewSession(const char* code, const char* notice) {
    ask(WebStart{{}, {}, code, notice});
}

} // extern "C"
