// Headless scripts: one item a line (frames of held buttons, `type`, `dump`, `state`, `stop`,
// `close`), read whole and checked before the system starts.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

struct ScriptFrames {
    uint32_t buttons; // KEY_ bits held during these frames
    uint64_t count;   // how many frames in a row hold them
};

// What a script prints when a frame ends: both screens (`dump`) or the Program state (`state`).
struct ScriptReport {
    enum Kind { Dump, State };
    uint64_t frame;
    Kind kind;
    bool operator==(const ScriptReport&) const = default;
};

// `stop N`: runs that start in `frame` end early after at most `commands` commands.
struct ScriptStop {
    uint64_t frame;
    uint64_t commands;
    bool operator==(const ScriptStop&) const = default;
};

struct Script {
    std::vector<ScriptFrames> frames;
    uint64_t frameCount = 0;
    std::vector<ScriptReport> reports; // in script order, so by frame
    std::vector<ScriptStop> stops;     // by frame, at most one a frame (the smallest count)
    uint64_t closeFrom = UINT64_MAX;   // first frame whose aptMainLoop says no (when close comes)
};

// Parses text into script. On a bad line, returns false and sets error to
// "script line L: WHAT".
bool scriptParse(const char* text, size_t length, Script& script, std::string& error);

// The KEY_ bits of a button name as scripts write it (A, START, CUP, ...); 0 for no such name.
uint32_t scriptButton(const std::string& name);

// One frame line for buttons: names joined by "+", or "-" for none.
std::string scriptFrameLine(uint32_t buttons);
