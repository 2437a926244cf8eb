#include "hosts/window/legend.h"

#include <algorithm>

namespace {

const size_t NARROW_KEYS = 13; // the keys' column where the widest keys leave no room

// An entry's keys under the map, as the keyboard layout in force names them.
std::string keysOf(const KeyMap& map, const KeyRow& row) {
    for (int entry = 0; entry < KEYMAP_ENTRIES; entry++)
        if (&keymapRow(entry) == &row) return keymapKeysLabel(map.entries[entry]);
    return "";
}

// Characters, not bytes: a key may be named in UTF-8 (É).
size_t width(const std::string& text) {
    size_t characters = 0;
    for (unsigned char c : text)
        characters += (c & 0xC0) != 0x80;
    return characters;
}

std::string padded(const std::string& text, size_t to) {
    return text + std::string(to > width(text) ? to - width(text) : 0, ' ');
}

enum class Long { Beside, OwnLine, TwoBlanks }; // where a longer key list's words go

std::vector<std::string> laidOut(const std::vector<LegendLine>& lines, size_t keys, Long how) {
    std::vector<std::string> rows;
    for (const LegendLine& line : lines) {
        if (width(line.keys) < keys || how == Long::Beside)
            rows.push_back(padded(line.keys, keys) + " " + line.words);
        else if (how == Long::TwoBlanks)
            rows.push_back(line.keys + "  " + line.words);
        else {
            rows.push_back(line.keys);
            rows.push_back(padded("", keys) + " " + line.words);
        }
    }
    return rows;
}

std::vector<std::string> linesFor(const std::vector<LegendLine>& lines, size_t columns,
                                  size_t rows) {
    size_t keys = 0, words = 0;
    for (const LegendLine& line : lines) {
        keys = std::max(keys, width(line.keys) + 1);
        words = std::max(words, width(line.words));
    }
    if (keys + 1 + words <= columns) return laidOut(lines, keys, Long::Beside);
    std::vector<std::string> wrapped = laidOut(lines, NARROW_KEYS, Long::OwnLine);
    if (wrapped.size() <= rows) return wrapped;
    return laidOut(lines, NARROW_KEYS, Long::TwoBlanks);
}

} // namespace

std::vector<std::string> legendRows(const KeyMap& map, int columns, int rows) {
    KeysOf inForce = [&map](const KeyRow& row) { return keysOf(map, row); };
    std::vector<std::string> help = helpButtonRows("The help's buttons: ", inForce);
    size_t width = (size_t)std::max(columns, 0);
    // The title, a blank row, the keys, a blank row and the help's buttons; short of rows, the
    // blank rows go.
    size_t room = (size_t)std::max(0, rows - 3 - (int)help.size());
    std::vector<std::string> keys =
        linesFor(legendLines(KeyHost::Window, inForce), width, room + 2);
    bool blanks = keys.size() <= room;
    std::vector<std::string> legend = {"The window's keys (any key closes this)"};
    if (blanks) legend.push_back("");
    legend.insert(legend.end(), keys.begin(), keys.end());
    if (blanks) legend.push_back("");
    legend.insert(legend.end(), help.begin(), help.end());
    return legend;
}
