// Reads a whole text file (a script or a program), or standard input for "-", up to a limit.
#pragma once

#include <stddef.h>

#include <string>

// The largest files read: a script may type long programs and hold long repeats; a program has
// at most 999 commands, with comments around them.
enum : size_t {
    SCRIPT_FILE_LIMIT = (size_t)64 << 20,
    PROGRAM_FILE_LIMIT = (size_t)1 << 20,
};

// On failure returns false and sets reason to why ("No such file or directory", "Is a
// directory", "a dangling symbolic link", "not a text file", "larger than 64 MiB", ...). Reading
// stops at the first byte that is no text or past limit, so an endless stream ends it too.
bool readTextFile(const char* path, size_t limit, std::string& text, std::string& reason);

// Text is UTF-8 with no control characters but tab, newline and carriage return.
bool textIsValid(const std::string& text);
