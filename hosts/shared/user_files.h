// Where pocketbf keeps the user's own files, by the XDG base directory rules: the last session in
// $XDG_STATE_HOME/pocketbf (default ~/.local/state/pocketbf).
#pragma once

#include <string>

// The path of NAME in pocketbf's state folder; empty when neither XDG_STATE_HOME nor HOME is set
// to an absolute path.
std::string userStatePath(const char* name);

// The path of the last session's recording.
std::string userLastSessionPath(void);
