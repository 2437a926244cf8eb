#include "hosts/window/legend.h"

namespace {

const size_t KEYS_WIDTH = 13; // the keys' column; longer keys push their words on

// An entry's keys under the map, as the settings file names them.
std::string keysOf(const KeyMap& map, const KeyRow& row) {
    for (int entry = 0; entry < KEYMAP_ENTRIES; entry++)
        if (&keymapRow(entry) == &row) return keymapKeysText(map.entries[entry]);
    return "";
}

} // namespace

std::vector<std::string> legendRows(const KeyMap& map) {
    KeysOf inForce = [&map](const KeyRow& row) { return keysOf(map, row); };
    std::vector<std::string> legend = {"The window's keys (any key closes this)", ""};
    for (const std::string& row : legendTextRows(legendLines(KeyHost::Window, inForce), KEYS_WIDTH))
        legend.push_back(row);
    legend.push_back("");
    for (const std::string& row : helpButtonRows("The help's buttons: ", inForce))
        legend.push_back(row);
    return legend;
}
