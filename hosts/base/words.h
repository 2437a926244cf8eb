// Words taken from the user (options, script lines) read as counts and shown back in messages.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

// The longest part of a word a message quotes; a longer word is cut there and ends in "...".
enum { QUOTED_WORD_MAX = 60 };

// word in single quotes for a message: control characters and bytes that are no UTF-8 escaped
// (\r, \t, \x01), at most QUOTED_WORD_MAX characters of it.
std::string quotedWord(std::string_view word);

// text in single quotes with control characters escaped, however long (a file's name).
std::string quotedName(std::string_view text);

// Reads text as a decimal count from low to high. False for anything else: no digits, another
// character, or a value outside the range (however many digits it has).
bool readCount(std::string_view text, uint64_t low, uint64_t high, uint64_t& value);
