// A paste, the same in every interactive host: the command characters of a text become pasted
// taps of the input queue (other characters are skipped), typed only while an editor shows and
// only as far as the code buffer has room, counting what earlier pastes still have to type. The
// stop key drops what a paste has left. Each call gives the status line's word on what happened,
// or nothing when all went in.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "hosts/session/input_queue.h"

// Where a paste goes.
struct PasteTarget {
    bool editorShows;    // a paste types nowhere else
    uint64_t codeLength; // commands the code buffer holds
};

// The running system's target.
PasteTarget pasteTargetNow(void);

// The commands of the pastes since the last key press that did not fit; the host sets it to 0 at
// each press, so that the word counts them all.
struct PasteDropped {
    uint64_t count = 0;
};

// Queues the command characters of text. The word is "" when every command went in.
std::string pasteText(InputQueue& queue, PasteDropped& dropped, const PasteTarget& target,
                      const char* text, size_t length);

// Queues one pasted command's buttons (a host whose input decoder has made the text buttons).
std::string pasteButtons(InputQueue& queue, PasteDropped& dropped, const PasteTarget& target,
                         uint32_t buttons);

// Drops the pasted taps still waiting. The word is "" when none were.
std::string pasteStop(InputQueue& queue);
