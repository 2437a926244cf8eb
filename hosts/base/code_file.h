// Keeping the code typed: the code buffer's commands written to a file of the current folder.
#pragma once

#include <stddef.h>

#include <string>

// Writes the `length` commands of code to a new pocketbf-DATE-TIME.b; its name, or why it could
// not be written.
bool keepCodeFile(const char* code, size_t length, std::string& name, std::string& reason);
