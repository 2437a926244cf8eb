// The status line of the interactive hosts: what the last or the current run is doing, how much of
// the code buffer is used, what a paste or a resume has left, and where the keys are listed. A
// pure function of what the host knows, so that every host shows the same words.
#pragma once

#include <stdint.h>

#include <string>

#include "system/system.h"

struct StatusInput {
    SystemView view;
    bool running = false;       // a run is going on (the host is answering its polls)
    bool paused = false;        // the host holds the system still
    uint64_t runCommands = 0;   // while running: the commands carried out so far
    bool stoppedByUser = false; // the last run ended because the user stopped it
    uint64_t pasteLeft = 0;     // commands of a paste still to be typed
    int resumePercent = -1;     // how far the replay of a resumed session is; -1: none goes on
    const char* stopKey = "Esc";
    const char* keysKey = "F1"; // the key that lists the keys; null: none to name
};

// The line, at most `width` characters (code points) long.
std::string statusText(const StatusInput& input, int width);

// The whole line of an interactive host: before the status, what time control has in force, the
// host's notice (a paste, a key command) and the session's (a recording that stopped), each
// joined by a middle dot; empty words are left out.
std::string statusLine(const std::string& status, const std::string& time,
                       const std::string& notice, const std::string& sessionNotice);

// A count with its thousands separated: 1234567 is "1,234,567".
std::string statusCount(uint64_t count);

// What the last run did, in words ("ended after 321 commands"); empty before the first run.
std::string statusRunEnd(const StatusInput& input, bool explain);
