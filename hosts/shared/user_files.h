// The user's own files: the last session, kept by the XDG base directory rules in
// $XDG_STATE_HOME/pocketbf (default ~/.local/state/pocketbf), and the files the user asks for in
// the current folder (the code kept, screenshots).
#pragma once

#include <stddef.h>

#include <string>

// The path of NAME in pocketbf's state folder; empty when neither XDG_STATE_HOME nor HOME is set
// to an absolute path.
std::string userStatePath(const char* name);

// The path of the last session's recording.
std::string userLastSessionPath(void);

// A new file's name in the current folder, pocketbf-DATE-TIME.EXTENSION (with -2, -3, ... before
// the extension when that is taken).
std::string userNewFileName(const char* extension);

// Writes bytes to path whole: into a temporary file beside it, renamed when complete, so that no
// half-written file is left. False, with the reason, when it cannot.
bool userWriteFile(const std::string& path, const char* bytes, size_t length, std::string& reason);
