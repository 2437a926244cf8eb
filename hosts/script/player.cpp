/*
 * Walks a parsed script one frame at a time: the getters read the current position, and
 * playerEndFrame alone advances it. The script is held by pointer, so it must outlive the player
 * and stay unchanged.
 */
#include "hosts/script/player.h"

void playerStart(ScriptPlayer& player, const Script& script) {
    player = ScriptPlayer{};
    player.script = &script;
}

uint32_t playerButtons(const ScriptPlayer& player) {
    const Script& script = *player.script;
    if (player.entry >= script.frames.size()) return 0;
    return scriptFramesButtons(script, script.frames[player.entry], player.usedOfEntry);
}

uint64_t playerStop(const ScriptPlayer& player) {
    const std::vector<ScriptStop>& stops = player.script->stops;
    // Looking at one stop is enough because stops are sorted by frame.
    if (player.nextStop < stops.size() && stops[player.nextStop].frame == player.frame)
        return stops[player.nextStop].commands;
    return NO_STOP;
}

uint64_t playerStepLimit(const ScriptPlayer& player, uint64_t stepLimit) {
    uint64_t stop = playerStop(player);
    if (stop != 0 && stop != NO_STOP && (stepLimit == 0 || stop < stepLimit)) return stop;
    return stepLimit;
}

void playerEndFrame(ScriptPlayer& player) {
    const Script& script = *player.script;
    if (player.nextStop < script.stops.size() &&
        script.stops[player.nextStop].frame == player.frame)
        player.nextStop++;
    player.frame++;
    // Relies on counts of at least 1. With count 3, the third call moves on to the next entry.
    if (player.entry < script.frames.size() &&
        ++player.usedOfEntry == script.frames[player.entry].count) {
        player.entry++;
        player.usedOfEntry = 0;
    }
}
