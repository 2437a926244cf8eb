// The window's settings over a session: read from the settings file at the start (the command
// line wins over it), and written back when the user changes the window (its layout, scale, size,
// place or fullscreen), once the change has settled, and at the end. What the command line chose
// and the user left alone is not written, so a one-off option stays one-off; what is written goes
// into the file as it was read (settingsText).
#pragma once

#include "hosts/session/session.h"
#include "hosts/window/presenter.h"
#include "hosts/window/settings.h"

// Reads the settings file, puts its key map in force and returns the window to open. A file that
// cannot be read is one line on standard error; the defaults are used and the file is left as it
// is. A bad line is one line on standard error and left out; the other lines count, and the file
// is written at the end (or with the user's first change) with the bad line made a comment.
WindowState keeperStart(const SessionSettings& session);

// What the window says of the file's bad lines, on its status line; empty for none.
const std::string& keeperNotice(void);

// The window as it opened: later changes are measured against it.
void keeperOpened(const WindowState& opened);

// Writes the file when the window changed and has stayed so for half a second (now: at once).
void keeperUpdate(int64_t time, bool now);

// When keeperUpdate has a change to write (the time it settles); -1 when it has none.
int64_t keeperNextWrite(void);

// The file's settings with what the user changed in the session put over them: each of the
// layout, the scale, the size (width and height together), the place (x and y together) and
// fullscreen where it differs between the window as it opened and as it is now. So the scale a
// window opened at because the display is too small for the file's is no change, and the file keeps
// its own until the user changes the scale.
WindowSettings keeperChanges(const WindowSettings& file, const WindowState& opened,
                             const WindowState& now);
