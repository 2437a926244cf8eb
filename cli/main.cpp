// The process entry: reads the command line, picks a host and hands the process to the system.
#include <stdio.h>

#include <string>

#include "cli/options.h"
#include "hosts/batch/batch.h"
#include "hosts/headless/headless.h"
#include "hosts/shared/text_file.h"
#include "hosts/shared/user_files.h"
#include "hosts/terminal/terminal_host.h"
#include "hosts/window/window_host.h"

#ifndef POCKETBF_VERSION
#define POCKETBF_VERSION "0"
#endif

namespace {

int fail(const std::string& message, bool withUsage) {
    fprintf(stderr, "pocketbf: %s\n", message.c_str());
    if (withUsage) fputs(optionsUsage, stderr);
    return 2;
}

// Reads and checks the script of a file; false, with the one line to print, when it cannot.
bool readScript(const char* path, Script& script, std::string& message) {
    std::string text, reason;
    if (!readTextFile(path, text, reason)) {
        message = std::string("cannot read script '") + path + "': " + reason;
        return false;
    }
    return scriptParse(text.data(), text.size(), script, message);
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

SessionSettings sessionSettings(const Options& options) {
    SessionSettings settings;
    settings.stepLimit = options.stepLimit;
    settings.recordFile = options.recordFile;
    settings.layout = layoutNamed(options.layout);
    settings.scale = options.scale;
    return settings;
}

// The window when a display is available, else the terminal, unless the command line chose.
int runInteractive(const Options& options) {
    SessionSettings settings = sessionSettings(options);
    Script resumed;
    if (options.resume) {
        std::string path = options.resumeFile ? options.resumeFile : userLastSessionPath();
        if (path.empty()) return fail("no last session to resume: HOME is not set", false);
        std::string message;
        if (!readScript(path.c_str(), resumed, message)) return fail(message, false);
        settings.resume = &resumed;
    }
    if (options.host == HostChoice::Window) return windowRun(settings);
    if (options.host == HostChoice::Terminal) return terminalRun(settings);
    return windowDisplayAvailable() ? windowRun(settings) : terminalRun(settings);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::string message;
    OptionsResult parsed = optionsParse(argc, argv, options, message);
    if (parsed != OptionsResult::Ok) return fail(message, parsed == OptionsResult::ErrorWithUsage);
    if (options.help) {
        fputs(optionsUsage, stdout);
        fputs("\n", stdout);
        fputs(optionsHelp, stdout);
        return 0;
    }
    if (options.keys) {
        fputs(windowKeysText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        printf("pocketbf %s\n", POCKETBF_VERSION);
        return 0;
    }
    switch (options.host) {
    case HostChoice::Headless: return runHeadless(options);
    case HostChoice::Batch:
        return batchRun(options.program, options.stepLimit, options.plainExecutor);
    default: return runInteractive(options);
    }
}
