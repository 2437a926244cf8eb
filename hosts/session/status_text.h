// The status line of the interactive hosts: what the last or the current run is doing, how much of
// the code buffer is used, what a paste or a resume has left, and where the keys are listed. A
// pure function of what the host knows, so that every host shows the same words.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "system/system.h"

struct StatusInput {
    SystemView view;
    bool running = false;       // a run is going on (the host is answering its polls)
    bool paused = false;        // the host holds the system still
    uint64_t runCommands = 0;   // while running: the commands carried out so far
    bool stoppedByUser = false; // the last run ended because the user stopped it
    uint64_t pasteLeft = 0;     // commands of a paste still to be typed
    int resumePercent = -1;     // how far the replay of a resumed session is; -1: none goes on
    bool rewinding = false;     // and that replay is of a session gone back to an earlier frame
    const char* stopKey = "Esc";
    const char* keysKey = "F1";  // the key that lists the keys; null: none to name
    std::string time{};          // what time control has in force ("F5 goes on, F6 steps")
    std::string notice{};        // the host's word on the last paste or key command
    std::string sessionNotice{}; // the session's (a recording that stopped)
};

// The whole line in at most `rows` rows of at most `width` characters (code points) each: the
// session's notice, the host's, a resume, the run, time control, the code used, a paste and the
// key hint, joined by middle dots. The code used and the key hint are never left out. Where the
// line is too long, the run's explanation goes first; then, with two rows, the notices and the
// run take the first and the rest the second; then the longest words are shortened in their
// middle, and the least needed are left out. One row comes back where one row holds it all.
std::vector<std::string> statusRows(const StatusInput& input, int width, int rows);

// The line in one row.
std::string statusText(const StatusInput& input, int width);

// A count with its thousands separated: 1234567 is "1,234,567".
std::string statusCount(uint64_t count);

// What the last run did, in words ("ended after 321 commands"); empty before the first run.
std::string statusRunEnd(const StatusInput& input, bool explain);
