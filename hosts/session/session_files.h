// The sessions kept for --resume: every window or terminal session records into a file of its own
// in $XDG_STATE_HOME/pocketbf/sessions (~/.local/state/pocketbf/sessions), named by the time it
// started, so the names sort by it, and held locked while the session goes on, so that two
// sessions never share one and none is removed while in use. The newest SESSION_FILES_KEPT are
// kept: a new session removes older ones that no session uses. last-session.script beside the
// folder is a symbolic link to the newest.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

enum { SESSION_FILES_KEPT = 20 };

// The folder of the sessions; empty when neither XDG_STATE_HOME nor HOME is set to an absolute
// path.
std::string sessionFilesFolder(void);

// Makes the file of a new session (and the folder, where missing), locked for as long as the
// descriptor stays open, points the last session's link at it and removes the sessions beyond the
// newest SESSION_FILES_KEPT that no session uses, but for `keep` (the one a session resumes).
// Returns the descriptor, with path set; -1, with the reason, when it cannot.
int sessionFileCreate(const std::string& keep, std::string& path, std::string& reason);

// Removes the file of a session that has nothing to resume, and points the last session's link at
// the newest one left.
void sessionFileRemove(const std::string& path);

// The paths of the sessions' files, newest first.
std::vector<std::string> sessionFilesList(void);

// Whether a session that still goes on records into path.
bool sessionFileInUse(const std::string& path);

// When the session of path started, as local time ("2026-12-30 16:45:51"), read from its name.
std::string sessionFileStartTime(const std::string& path);
