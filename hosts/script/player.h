// Plays a script's frames one after the other: the buttons each frame holds and the step limit of
// the runs that start in it (its `stop` line, or the session's limit, whichever is smaller).
#pragma once

#include <stdint.h>

#include "hosts/script/script.h"

struct ScriptPlayer {
    const Script* script = nullptr;
    uint64_t frame = 0;       // the current frame's number
    size_t entry = 0;         // the entry of script->frames that holds the current frame
    uint64_t usedOfEntry = 0; // frames of that entry already ended
    size_t nextStop = 0;      // the first stop whose frame has not ended
};

void playerStart(ScriptPlayer& player, const Script& script);

// The buttons held during the current frame; none after the script's last frame.
uint32_t playerButtons(const ScriptPlayer& player);

// The commands that runs starting in the current frame may carry out: its `stop` count, or
// `stepLimit` when that is smaller or the frame has none (0: no limit). A stop before the first
// command (`stop 0`) is no step limit: the host stops that run at its first poll, asked for at its
// start.
uint64_t playerStepLimit(const ScriptPlayer& player, uint64_t stepLimit);

// The `stop` count of the current frame (0: its run carried out no command); NO_STOP when it has
// none.
constexpr uint64_t NO_STOP = UINT64_MAX;
uint64_t playerStop(const ScriptPlayer& player);

// The current frame has ended.
void playerEndFrame(ScriptPlayer& player);
