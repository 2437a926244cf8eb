// Which of the system's screens shows, read from the cells of the two screens alone: an editor
// keeps its help text on the bottom screen, the fullscreen run its one-line prompt there, and the
// menu leaves the bottom screen blank.
#pragma once

#include <string>

#include "platform/console.h"

enum class ScreenShown { Menu, Editor, Run };

ScreenShown screensShown(const Screen& bottom);

// A screen's text as UTF-8: each row with its trailing blanks taken off, then a newline; the blank
// rows at the end left out.
std::string screenText(const Screen& screen);
