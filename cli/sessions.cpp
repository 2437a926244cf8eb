/*
 * Lists the kept sessions, finding the code each ended with by replaying its recording through the
 * headless host with the output discarded. The replays share one system, so each begins by loading
 * empty code, and the result is read before the next begins.
 */
#include "cli/sessions.h"

#include <stdio.h>

#include <string>

#include "hosts/base/outcome.h"
#include "hosts/base/text_file.h"
#include "hosts/base/words.h"
#include "hosts/headless/headless.h"
#include "hosts/session/session_files.h"
#include "hosts/session/status_text.h"
#include "system/system.h"

namespace {

// The code at the end of a recorded session, as its replay leaves it, cut to `most` commands.
std::string codeAtEnd(const Script& script, size_t most) {
    FILE* nowhere = fopen("/dev/null", "w");
    if (!nowhere) return "?";
    HeadlessSettings settings;
    settings.out = nowhere;
    systemLoadCode("", 0); // a fresh Program state, as a new process has
    headlessRun(script, settings);
    fclose(nowhere);
    SystemView view = systemView();
    std::string code(view.code, (size_t)view.codeLength);
    // With most at 40, a code of 41 commands shows its first 40 and "...".
    if (code.size() > most) code = code.substr(0, most) + "...";
    return code.empty() ? "(no code)" : code;
}

// One line: the session's file, its start, its frames, how it ended and its code.
std::string summary(const std::string& path) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path.
    std::string name = path.substr(path.rfind('/') + 1), text, reason;
    Script script;
    std::string line = name + "  " + sessionFileStartTime(path) + "  ";
    if (!readTextFile(path.c_str(), SCRIPT_FILE_LIMIT, text, reason) ||
        !scriptParse(text.data(), text.size(), script, reason))
        return line + "cannot be read: " + reason + "\n";
    uint64_t frames = scriptEndFrame(script);
    // A session in use is tested first, as its recording may have no close yet.
    const char* ending = sessionFileInUse(path)           ? "in use"
                         : script.closeFrom != UINT64_MAX ? "closed"
                                                          : "not closed";
    return line + statusCount(frames) + " frames  " + ending + "  " + codeAtEnd(script, 40) + "\n";
}

} // namespace

int sessionsList(void) {
    FILE* out = outcomeOut();
    std::string folder = sessionFilesFolder();
    std::vector<std::string> sessions = sessionFilesList();
    if (sessions.empty()) {
        fprintf(out, "no sessions kept yet (they are kept in %s)\n", quotedName(folder).c_str());
        return outcomeFinish(0);
    }
    fprintf(out, "sessions in %s, newest first (pocketbf --resume FILE resumes one):\n",
            quotedName(folder).c_str());
    for (const std::string& path : sessions) {
        // Asked before each replay, so that stopping leaves whole lines.
        if (outcomeStopping()) break;
        fputs(summary(path).c_str(), out);
        // Shows each line before the next replay, even when the output is buffered in blocks.
        fflush(out);
    }
    return outcomeFinish(0);
}
