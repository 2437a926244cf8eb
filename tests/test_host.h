// A host for unit tests: the test sets the held buttons and the main-loop answer directly.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "platform/host.h"

struct TestHost {
    u32 held = 0;
    bool running = true;
    bool stopAtPoll = false; // runPoll says stop
    int polls = 0;
    int vblanks = 0;
};

extern TestHost testHost;

// Resets the platform with the test host installed.
void testHostStart(u64 stepLimit = 0);

// The cells of one row of a screen, as bytes.
std::string screenRow(gfxScreen_t screen, int row);

// What the system prints to standard output while `body` runs, as raw bytes.
template <typename Body> std::string captureStdout(Body body) {
    char* data = nullptr;
    size_t size = 0;
    FILE* saved = stdout;
    stdout = open_memstream(&data, &size);
    body();
    fclose(stdout);
    stdout = saved;
    std::string text(data, size);
    free(data);
    return text;
}
