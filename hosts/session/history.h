// The screens a session has shown, frame by frame, for its rewind: an entry where they changed,
// kept back to a bound, so that holding the rewind key shows them one after another backwards
// without running anything, and the frame it stops at is known.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/console.h"

// The entries the history keeps at most: the oldest goes first. Each holds both screens (about
// 3 KB), so at most some 24 MB.
enum { HISTORY_ENTRIES = 8192 };

// Nothing kept.
void historyReset(void);
// Frame `frame` (counted from 0) has ended on the screens the consoles hold now.
void historyFrameEnded(uint64_t frame);
// Only the first `frames` frames stay.
void historyCutTo(uint64_t frames);

// The entries kept, the oldest first.
size_t historySize(void);
// The entry `index`: the frames it stands for begin at its first frame.
uint64_t historyFirstFrame(size_t index);
const Screen& historyScreen(size_t index, gfxScreen_t which);
// The frames up to the end of entry `index`: the frames kept when the session goes back to it
// (the last frame that showed its screens is the last one kept). `frames`: the session's frames.
uint64_t historyFramesThrough(size_t index, uint64_t frames);
