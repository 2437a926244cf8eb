// The window's settings over a session: read from the settings file at the start (the command
// line wins over it), and written back when the user changes the window (its layout, scale, size,
// place or fullscreen), once the change has settled, and at the end. What the command line chose
// and the user left alone is not written, so a one-off option stays one-off.
#pragma once

#include "hosts/shared/session.h"
#include "hosts/window/presenter.h"

// Reads the settings file, puts its key map in force and returns the window to open. A bad file
// is one line on standard error; the defaults are used and the file is left as it is.
WindowState keeperStart(const SessionSettings& session);

// The window as it opened: later changes are measured against it.
void keeperOpened(const WindowState& opened);

// Writes the file when the window changed and has stayed so for half a second (now: at once).
void keeperUpdate(int64_t time, bool now);

// When keeperUpdate has a change to write (the time it settles); -1 when it has none.
int64_t keeperNextWrite(void);

// The keys in force as `pocketbf --keys` prints them, with where they come from.
std::string keeperKeysText(void);
