// The key legend (F1): every key of the window under a key map, what each does, and the help
// text's button names on this keyboard (A = a, B = s, ...).
#pragma once

#include <string>
#include <vector>

#include "hosts/window/keymap.h"

std::vector<std::string> legendRows(const KeyMap& map);
