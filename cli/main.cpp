// The process entry: reads the command line, picks a host and hands the process to the system.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/sessions.h"
#include "cli/window_loader.h"
#include "hosts/base/outcome.h"
#include "hosts/base/text_file.h"
#include "hosts/base/words.h"
#include "hosts/batch/batch.h"
#include "hosts/headless/headless.h"
#include "hosts/session/session_files.h"
#include "hosts/terminal/terminal_host.h"
#include "hosts/window/window_host.h"
#include "system/system.h"
#ifdef POCKETBF_NATIVE
#include "native/native.h"
#endif

#ifndef POCKETBF_VERSION
#define POCKETBF_VERSION "0"
#endif

namespace {

int fail(const std::string& message, bool withUsage) {
    fprintf(stderr, "pocketbf: %s\n", message.c_str());
    if (withUsage) fputs(optionsUsage, stderr);
    return 2;
}

// A standard descriptor the program was started without stays taken, so that no file opened
// later takes its number; it is open the wrong way round, so that using it fails as it would.
void holdClosedStandardDescriptors(void) {
    const int flags[] = {O_WRONLY, O_RDONLY, O_RDONLY}; // for 0, 1 and 2
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        int held = open("/dev/null", flags[fd] | O_CLOEXEC);
        if (held >= 0 && held != fd) close(held); // cannot happen: the lowest free number
    }
}

// Reads and checks the script of a file, and keeps its text where asked; false, with the one
// line to print, when it cannot.
bool readScript(const char* path, Script& script, std::string& message,
                std::string* kept = nullptr) {
    std::string text, reason;
    if (!readTextFile(path, SCRIPT_FILE_LIMIT, text, reason)) {
        message = "cannot read script " + quotedName(path) + ": " + reason;
        return false;
    }
    if (!scriptParse(text.data(), text.size(), script, message)) return false;
    if (kept) *kept = std::move(text);
    return true;
}

int runHeadless(const Options& options) {
    Script script;
    std::string error;
    if (!readScript(options.script, script, error)) return fail(error, false);
    HeadlessSettings settings;
    settings.dumpExit = options.dumpExit;
    settings.stepLimit = options.stepLimit;
    settings.pngFolder = options.pngFolder;
    return headlessRun(script, settings);
}

// --help and --version: a failed write is reported as any other.
int print(const std::string& text) {
    fputs(text.c_str(), outcomeOut());
    return outcomeFinish(0);
}

SessionSettings sessionSettings(const Options& options) {
    SessionSettings settings;
    settings.stepLimit = options.stepLimit;
    settings.recordFile = options.recordFile;
    settings.layout = layoutNamed(options.layout);
    settings.scale = options.scale;
    settings.keepSession = !options.noAutosave;
    return settings;
}

// The recording --resume replays: its FILE, else the newest session kept.
bool resumePath(const Options& options, std::string& path, std::string& message) {
    if (options.resumeFile) {
        path = options.resumeFile;
        return true;
    }
    std::vector<std::string> sessions = sessionFilesList();
    if (!sessions.empty()) {
        path = sessions.front();
        return true;
    }
    std::string folder = sessionFilesFolder();
    message = folder.empty()
                  ? "no session to resume: HOME is not set"
                  : "no session to resume (sessions are kept in " + quotedName(folder) + ")";
    return false;
}

// The window when a display is available, else the terminal, unless the command line chose.
int runInteractive(const Options& options) {
    SessionSettings settings = sessionSettings(options);
    Script resumed;
    if (options.codeFile) {
        std::string reason;
        if (!readTextFile(options.codeFile, PROGRAM_FILE_LIMIT, settings.code, reason))
            return fail("cannot read program " + quotedName(options.codeFile) + ": " + reason,
                        false);
    }
    if (options.resume) {
        std::string message;
        if (!resumePath(options, settings.resumePath, message)) return fail(message, false);
        if (!readScript(settings.resumePath.c_str(), resumed, message, &settings.resumeText))
            return fail(message, false);
        settings.resume = &resumed;
    }
    if (options.host == HostChoice::Window) return windowModuleRun(settings);
    if (options.host == HostChoice::Terminal) return terminalRun(settings);
    return windowModuleDisplayAvailable() ? windowModuleRun(settings) : terminalRun(settings);
}

int run(int argc, char** argv) {
    Options options;
    std::string message;
    OptionsResult parsed = optionsParse(argc, argv, options, message);
    if (parsed != OptionsResult::Ok) return fail(message, parsed == OptionsResult::ErrorWithUsage);
    if (options.help) return print(std::string(optionsUsage) + "\n" + optionsHelp());
    if (options.keys) return print(windowKeysText());
    if (options.sessions) return sessionsList();
    if (options.version) return print(std::string("pocketbf ") + POCKETBF_VERSION + "\n");
#ifdef POCKETBF_NATIVE
    if (!options.executorGiven) systemUseNativeCode(nativeCompilerHere());
#endif
    switch (options.host) {
    case HostChoice::Headless: return runHeadless(options);
    case HostChoice::Batch:
        return batchRun(options.program, options.stepLimit, options.plainExecutor);
    default: return runInteractive(options);
    }
}

} // namespace

int main(int argc, char** argv) {
    holdClosedStandardDescriptors();
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        fputs("pocketbf: out of memory\n", stderr);
        return 2;
    }
}
