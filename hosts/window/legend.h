// The key legend (F1): every key of the window under a key map, what each does, and the help
// text's button names on this keyboard (A = a, B = s, ...), laid out for the screens it covers.
#pragma once

#include <string>
#include <vector>

#include "hosts/window/keymap.h"

// The legend in at most `columns` by `rows` cells (a row's margin not counted). Where the widest
// keys and the widest words fit side by side, two columns with the keys' as wide as its widest;
// else a narrow keys' column, and a longer key list on a line of its own above its words; where
// those lines are too many for the rows, the longer key list with its words two blanks after it.
std::vector<std::string> legendRows(const KeyMap& map, int columns, int rows);
