// Reads a whole text file (a script or a program), or standard input for "-".
#pragma once

#include <string>

// On failure returns false and sets reason to why ("No such file or directory", "Is a
// directory", "not a text file", ...).
bool readTextFile(const char* path, std::string& text, std::string& reason);

// Text is UTF-8 with no control characters but tab, newline and carriage return.
bool textIsValid(const std::string& text);
