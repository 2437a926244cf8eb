// Headless scripts: one item a line (frames of held buttons, `type`, `dump`, `state`, `stop`,
// `close`), read whole and checked before the system starts.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

enum : uint32_t { SCRIPT_NOT_TYPED = UINT32_MAX };

// Frames in a row from one line: a frame line's buttons held in each, or a `type` line's
// commands, each a frame with its button and then a frame with none.
struct ScriptFrames {
    uint64_t count;   // how many frames in a row
    uint32_t buttons; // a frame line: the KEY_ bits held during each of them
    uint32_t typed;   // a `type` line: where its commands begin in Script::typed; else
                      // SCRIPT_NOT_TYPED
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

// A script as the replay needs it: a long `type` line takes a byte a command, whatever its text.
struct Script {
    std::vector<ScriptFrames> frames;
    std::string typed; // the command characters of every `type` line, one after another
    uint64_t frameCount = 0;
    std::vector<ScriptReport> reports; // in script order, so by frame
    std::vector<ScriptStop> stops;     // by frame, at most one a frame (the smallest count)
    uint64_t closeFrom = UINT64_MAX;   // first frame whose aptMainLoop says no (when close comes)
    size_t closeAt = SIZE_MAX;         // where the first `close` line begins in the text; SIZE_MAX:
                               // none (a resumed session carries on from the text before it)
};

// Parses text into script. On a bad line, returns false and sets error to
// "script line L: WHAT".
bool scriptParse(const char* text, size_t length, Script& script, std::string& error);

// The frame where a replay of script ends: the one its close comes in, else its frame count.
uint64_t scriptEndFrame(const Script& script);

// The buttons held in the frame at offset (below frames.count) of frames.
uint32_t scriptFramesButtons(const Script& script, const ScriptFrames& frames, uint64_t offset);

// The KEY_ bits of a button name as scripts write it (A, START, CUP, ...); 0 for no such name.
uint32_t scriptButton(std::string_view name);

// One frame line for buttons: names joined by "+", or "-" for none.
std::string scriptFrameLine(uint32_t buttons);
