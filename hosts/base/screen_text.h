// A screen's cells as text: what is copied of the top screen and what the page keeps for screen
// readers.
#pragma once

#include <string>

#include "platform/console.h"

// A screen's text as UTF-8: each row with its trailing blanks taken off, then a newline; the blank
// rows at the end left out.
std::string screenText(const Screen& screen);
