// The user's own files: the sessions, kept by the XDG base directory rules in
// $XDG_STATE_HOME/pocketbf (default ~/.local/state/pocketbf), and the files the user asks for in
// the current folder (the code kept, screenshots).
#pragma once

#include <stddef.h>
#include <stdio.h>
#include <sys/types.h>

#include <functional>
#include <string>

// The path of NAME in pocketbf's state folder; empty when neither XDG_STATE_HOME nor HOME is set
// to an absolute path.
std::string userStatePath(const char* name);

// Syncs the folder that path lies in, so that a file made or renamed there stays after a crash.
void userSyncFolderOf(const std::string& path);

// Makes the folder that path lies in, and the folders above it, where missing.
bool userMakeFolderFor(const std::string& path, std::string& reason);

// A new file's name in the current folder, pocketbf-DATE-TIME.EXTENSION (with -2, -3, ... before
// the extension when that is taken).
std::string userNewFileName(const char* extension);

// Writes a file's content into its stream: false when it cannot, with a reason of its own for
// what the stream's error does not tell (a picture that cannot be encoded).
using UserFileContent = std::function<bool(FILE* file, std::string& reason)>;

// Writes path whole: the content goes into a new temporary file beside it, which is synced and
// takes path's name only when complete (the folder synced after), so that no half-written file is
// left and a file that was there stays as it was until then. The file gets `mode` less the umask.
// False, with the reason (the stream's error, else the content's own), when it cannot; the
// temporary file is removed.
bool userWriteFileWith(const std::string& path, const UserFileContent& content, std::string& reason,
                       mode_t mode = 0666);

// The same with bytes for the content.
bool userWriteFile(const std::string& path, const char* bytes, size_t length, std::string& reason,
                   mode_t mode = 0666);
