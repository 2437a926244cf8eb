// The process entry: reads the command line, picks a host and hands the process to the system.
#include <stdio.h>

#include <string>

#include "cli/options.h"
#include "hosts/batch/batch.h"
#include "hosts/headless/headless.h"
#include "hosts/shared/text_file.h"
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

int runHeadless(const Options& options) {
    std::string text, reason;
    if (!readTextFile(options.script, text, reason))
        return fail(std::string("cannot read script '") + options.script + "': " + reason, false);
    Script script;
    std::string error;
    if (!scriptParse(text.data(), text.size(), script, error)) return fail(error, false);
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
    case HostChoice::Window: return windowRun(sessionSettings(options));
    case HostChoice::Terminal: return terminalRun(sessionSettings(options));
    case HostChoice::Automatic: break;
    }
    SessionSettings settings = sessionSettings(options);
    return windowDisplayAvailable() ? windowRun(settings) : terminalRun(settings);
}
