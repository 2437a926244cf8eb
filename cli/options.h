// The command line: which host runs the system, and how.
#pragma once

#include <stdint.h>

#include <string>

enum class HostChoice { Automatic, Headless, Window, Terminal, Batch };

struct Options {
    HostChoice host = HostChoice::Automatic;
    const char* script = nullptr;  // --script FILE
    const char* program = nullptr; // --run FILE
    bool dumpExit = false;
    uint64_t stepLimit = 0; // 0: no limit
    const char* pngFolder = nullptr;
    const char* recordFile = nullptr;
    bool resume = false;              // --resume
    const char* resumeFile = nullptr; // its FILE; none: the newest session kept
    bool noAutosave = false;          // --no-autosave
    const char* codeFile = nullptr;   // --code FILE
    const char* layout = nullptr;     // stacked, side or single
    int scale = 0;                    // 0: the host's default
    bool executorGiven = false;       // --executor, plain or fast
    bool plainExecutor = false;       // --executor plain
    bool help = false;
    bool version = false;
    bool keys = false;     // --keys: print the window's key map
    bool sessions = false; // --sessions: list the sessions kept for --resume
};

enum class OptionsResult { Ok, Error, ErrorWithUsage };

// Reads argv into options. On an error, sets message to the one line to print (without the
// "pocketbf: " prefix) and says whether the usage follows it.
OptionsResult optionsParse(int argc, char** argv, Options& options, std::string& message);

extern const char optionsUsage[];
std::string optionsHelp(void);
