// The headless host: replays a script's frames as fast as it can and prints the screens at the
// frames the script names.
#pragma once

#include <stdio.h>

#include "hosts/script/script.h"

struct HeadlessSettings {
    bool dumpExit = false;           // one more dump, labelled "exit", when the system ends
    uint64_t stepLimit = 0;          // commands one run may carry out; 0: no limit
    const char* pngFolder = nullptr; // also write each dump as a PNG in this folder
    FILE* out = nullptr;             // where the dumps go; null: standard output
};

// Runs the system over script and returns the system's exit status.
int headlessRun(const Script& script, const HeadlessSettings& settings);
