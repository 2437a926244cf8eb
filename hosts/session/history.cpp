/*
 * Stores both screens once per stretch of frames that left them unchanged; an entry records its
 * first frame and ends where the next begins.
 */
#include "hosts/session/history.h"

#include <string.h>

#include <deque>

namespace {

struct Entry {
    uint64_t first; // the first frame that showed these screens
    Screen screens[2];
};

std::deque<Entry> entries;

bool sameScreens(const Entry& entry) {
    return memcmp(&entry.screens[GFX_TOP], &consoleScreen(GFX_TOP), sizeof(Screen)) == 0 &&
           memcmp(&entry.screens[GFX_BOTTOM], &consoleScreen(GFX_BOTTOM), sizeof(Screen)) == 0;
}

} // namespace

void historyReset(void) {
    entries.clear();
}

void historyFrameEnded(uint64_t frame) {
    if (!entries.empty() && sameScreens(entries.back())) return;
    // Dropping the oldest moves the other indexes down by one.
    if (entries.size() == HISTORY_ENTRIES) entries.pop_front();
    entries.push_back(Entry{frame, {consoleScreen(GFX_TOP), consoleScreen(GFX_BOTTOM)}});
}

void historyCutTo(uint64_t frames) {
    // An entry begun before the cut stays: of entries at 0, 5 and 9, a cut to 7 leaves 0 and 5.
    while (!entries.empty() && entries.back().first >= frames)
        entries.pop_back();
}

size_t historySize(void) {
    return entries.size();
}

uint64_t historyFirstFrame(size_t index) {
    return entries[index].first;
}

const Screen& historyScreen(size_t index, gfxScreen_t which) {
    return entries[index].screens[which];
}

uint64_t historyFramesThrough(size_t index, uint64_t frames) {
    // With entries at 0, 5 and 9 and 12 frames, index 1 gives 9 and index 2 gives 12.
    return index + 1 < entries.size() ? entries[index + 1].first : frames;
}
