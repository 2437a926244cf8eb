#include "hosts/window/legend.h"

#include <ctype.h>

namespace {

const size_t KEYS_WIDTH = 13; // the keys' column; longer keys push their words on

// One row of the legend: the keys of some entries, and what they do.
struct Row {
    int entries[4];
    int count;
    const char* does;
};

// Entries by their place in the key map (keymap.h).
const Row rows[] = {
    {{0, 1, 2, 3}, 4, "A B X Y: store + - > <"},
    {{8, 9, 10, 11}, 4, "d-pad up down left right: ; . [ ]"},
    {{12, 13, 14, 15}, 4, "circle pad (as the d-pad)"},
    {{4}, 1, "L: remove the last command"},
    {{5}, 1, "R: run (split editor)"},
    {{6}, 1, "Start: back to the menu"},
    {{7}, 1, "Select: blank the editor window"},
    {{16}, 1, "stop a run, or a paste"},
    {{17}, 1, "paste commands (in an editor)"},
    {{26}, 1, "keep the code in a .b file"},
    {{27}, 1, "copy the top screen's text"},
    {{24}, 1, "these keys"},
    {{25}, 1, "the inspector: tape, pointer, stack"},
    {{28}, 1, "pause and go on"},
    {{29}, 1, "paused: a frame, in a run a command"},
    {{30}, 1, "a run: on until its output shows"},
    {{31}, 1, "slow runs: 1000 to 1 a frame"},
    {{20}, 1, "the other screen, one at a time"},
    {{21}, 1, "the next layout"},
    {{22}, 1, "one scale up"},
    {{23}, 1, "one scale down"},
    {{18}, 1, "fullscreen on and off"},
    {{19}, 1, "a screenshot in a .png file"},
};

// The help text's names of the buttons, in key-map order.
const char* const helpNames[] = {"A", "B", "X", "Y", "L", "R", "Start", "Select"};

std::string keysOf(const KeyMap& map, const Row& row) {
    // Entries with several keys each are told apart by a bar.
    bool several = false;
    for (int i = 0; i < row.count; i++)
        several = several || map.entries[row.entries[i]].count > 1;
    std::string keys;
    for (int i = 0; i < row.count; i++) {
        const KeyBinding& binding = map.entries[row.entries[i]];
        if (i) keys += several ? " | " : " ";
        keys += binding.count ? keymapKeysText(binding) : "(none)";
    }
    return keys;
}

// A button's first key as the help names it here: a letter in lower case, as printed on no key.
std::string firstKey(const KeyBinding& binding) {
    if (!binding.count) return "(none)";
    std::string name = keymapKeysText({1, {binding.keys[0]}});
    if (name.size() == 1) name[0] = (char)tolower((unsigned char)name[0]);
    return name;
}

} // namespace

std::vector<std::string> legendRows(const KeyMap& map) {
    std::vector<std::string> legend = {"The window's keys (any key closes this)", ""};
    for (const Row& row : rows) {
        std::string keys = keysOf(map, row);
        keys.resize(keys.size() < KEYS_WIDTH ? KEYS_WIDTH : keys.size(), ' ');
        legend.push_back(keys + " " + row.does);
    }
    legend.push_back("+ - > < ; [ . ]  typed: that command");
    legend.push_back("");
    std::string names = "The help's buttons: ";
    for (int button = 0; button < 8; button++) {
        names += std::string(helpNames[button]) + " = " + firstKey(map.entries[button]);
        if (button == 7) break;
        names += ",";
        if (button != 3) {
            names += " ";
            continue;
        }
        legend.push_back(names);
        names.clear();
    }
    legend.push_back(names);
    return legend;
}
