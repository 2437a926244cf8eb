// The input of an interactive session, the same for the window, the terminal and the page: one
// ordered queue of what the user did (input_queue), the pastes that feed it, the stop key, and
// the status line's word about the last paste or key command. A host turns its own events into
// these calls; the driver takes a frame's buttons from it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

// Nothing held, nothing queued, no stop asked for, no notice.
void inputReset(void);
// Nothing held, nothing queued (the host can no longer tell what is held); the notice stays.
void inputForget(void);

// A key goes down holding `buttons` (a repeat changes nothing); the notice ends with it.
void inputPress(uint32_t key, uint32_t buttons);
void inputRelease(uint32_t key);
// Every key held is let go, after what is queued (the host lost the focus).
void inputReleaseAll(void);
// A command character typed, or a key pressed on a host that learns of no releases: its buttons
// held for one frame, then let go for one; the notice ends with it.
void inputTap(uint32_t buttons);
// A command character typed: as inputPress (held: the host learns of releases) or inputTap, but
// only where an editor shows when its frame comes; elsewhere it does nothing, and the notice says
// so (the keys of the buttons act everywhere, the command characters type commands).
void inputTyped(uint32_t key, uint32_t buttons, bool held);

// Pastes the command characters of text (other characters are skipped), typed only while an
// editor shows and as far as the code buffer has room.
void inputPaste(const char* text, size_t length);
// One pasted command's buttons (a host whose decoder has made a paste's characters buttons).
void inputPasteButtons(uint32_t buttons);
// A paste that came while keys before it were still queued waits for them to go through their
// frames; at the end of each frame, it goes where they led once they have.
void inputTakeHeldPaste(void);

// The stop key stops what is in front: a run going on at its next poll (a paste queued behind it
// then types); else, or pressed again before the run stopped, the rest of a paste at once.
// runGoingOn: a run is going on (the driver is answering its polls).
void inputStop(bool runGoingOn);
// Whether the stop key went down since the last take; taking it clears it.
bool inputTakeStop(void);
bool inputStopPending(void);

// The buttons held during the frame that begins now. Call it once per frame.
uint32_t inputFrameButtons(void);
// Nothing held, nothing queued, and the last frame held nothing.
bool inputIdle(void);
// Pasted commands still to be typed.
size_t inputPasting(void);

// A word for the status line about the last paste or key command; it lasts until the next press
// (the driver shows it for a few seconds at most).
const std::string& inputNotice(void);
void inputSetNotice(const std::string& notice);
// How many notices were set so far, so that the same words set again count as a new notice.
uint64_t inputNoticesSet(void);
