// What Ctrl+Shift+C copies: a screen's text as UTF-8, its rows with their trailing blanks cut and
// the blank rows after the last written one left out.
#pragma once

#include <string>

#include "platform/console.h"

std::string clipboardScreenText(const Screen& screen);
