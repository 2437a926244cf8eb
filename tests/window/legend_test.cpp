// The key legend follows the key map in force: every key of the window, and the help text's
// button names on this keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/window/legend.h"

namespace {

bool hasRow(const std::vector<std::string>& rows, const std::string& row) {
    for (const std::string& r : rows)
        if (r == row) return true;
    return false;
}

KeyMap remapped(const char* entry, const char* keys) {
    KeyMap map = keymapDefaults();
    std::string error;
    int index = keymapEntry(entry);
    EXPECT_TRUE(keymapParseKeys(index, keys, map.entries[index], error)) << error;
    return map;
}

TEST(Legend, RowsFollowTheKeyMap) {
    struct Case {
        KeyMap map;
        std::vector<std::string> rows;
    } cases[] = {
        {keymapDefaults(),
         {"A S Z X       A B X Y: store + - > <", "T F G H       d-pad up left down right: ; [ . ]",
          "Q, Backspace  L: remove the last command",
          "M, Return, Keypad Enter Start: back to the menu", "Escape        stop a run, or a paste",
          "Ctrl+S        keep the code in a .b file", "Ctrl+Shift+C, F3 copy the top screen's text",
          "F1            list the keys", "F2            the inspector: tape, pointer, stack",
          "The help's buttons: A = a, B = s, X = z, Y = x,",
          "L = q, R = w, Start = m, Select = n"}},
        {remapped("A", "K, J"),
         {"K, J | S | Z | X A B X Y: store + - > <",
          "The help's buttons: A = k, B = s, X = z, Y = x,"}},
        {remapped("keys", "F5"), {"F5            list the keys"}},
        {remapped("START", "Space"),
         {"Space         Start: back to the menu", "L = q, R = w, Start = Space, Select = n"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows = legendRows(c.map);
        for (const std::string& row : c.rows)
            EXPECT_TRUE(hasRow(rows, row)) << row;
    }
}

TEST(Legend, EveryEntryIsListedAndTheLegendFitsAScreen) {
    KeyMap map = keymapDefaults();
    std::vector<std::string> rows = legendRows(map);
    EXPECT_LE(rows.size(), 30u);
    for (const std::string& row : rows)
        EXPECT_LE(row.size(), 49u) << row; // a top screen's width, with the legend's margin
    for (int entry = 0; entry < KEYMAP_ENTRIES; entry++) {
        std::string keys = keymapKeysText(map.entries[entry]);
        bool listed = false;
        for (const std::string& row : rows)
            listed = listed || row.find(keys) != std::string::npos;
        EXPECT_TRUE(listed) << keymapEntryName(entry) << " " << keys;
    }
}

} // namespace
