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
          "Q, Backspace  L: remove the last command", "M, Return, Keypad Enter",
          "              Start: back to the menu", "Escape        stop a run, or a paste",
          "Ctrl+S        keep the code in a .b file", "Ctrl+Shift+C, F3",
          "              copy the top screen's text", "F1            list the keys",
          "F2            the inspector: tape, pointer, stack",
          "The help's buttons: A = a, B = s, X = z, Y = x,",
          "L = q, R = w, Start = m, Select = n"}},
        {remapped("A", "K, J"),
         {"K, J | S | Z | X", "              A B X Y: store + - > <",
          "The help's buttons: A = k, B = s, X = z, Y = x,"}},
        {remapped("keys", "F5"), {"F5            list the keys"}},
        {remapped("START", "Space"),
         {"Space         Start: back to the menu", "L = q, R = w, Start = Space, Select = n"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows = legendRows(c.map, 49, 60);
        for (const std::string& row : c.rows)
            EXPECT_TRUE(hasRow(rows, row)) << row;
    }
}

// Over the stacked screens (49 columns, 60 rows), side by side (89 by 30) and one at a time (49 by
// 30): every entry listed, within the room, and no key list running into its words (a row of its
// own, or two blanks after it, where the keys' column is too narrow for it).
TEST(Legend, EveryEntryIsListedWithinTheScreensItCovers) {
    KeyMap map = keymapDefaults();
    struct Case {
        int columns, rows;
        const char* row; // one row it shows
    } cases[] = {
        {49, 60, "              Start: back to the menu"},
        {89, 30, "M, Return, Keypad Enter  Start: back to the menu"},
        {89, 30, "F1                       list the keys"},
        {49, 30, "M, Return, Keypad Enter  Start: back to the menu"},
        {49, 30, "F1            list the keys"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows = legendRows(map, c.columns, c.rows);
        EXPECT_TRUE(hasRow(rows, c.row)) << c.columns << "x" << c.rows << ": " << c.row;
        EXPECT_LE(rows.size(), (size_t)c.rows) << c.columns << "x" << c.rows;
        for (const std::string& row : rows)
            EXPECT_LE(row.size(), (size_t)c.columns) << row;
        for (int entry = 0; entry < KEYMAP_ENTRIES; entry++) {
            std::string keys = keymapKeysText(map.entries[entry]);
            bool listed = false;
            for (const std::string& row : rows)
                listed = listed || row.find(keys) != std::string::npos;
            EXPECT_TRUE(listed) << keymapEntryName(entry) << " " << keys;
        }
    }
}

// Keys are named as the keyboard layout names them, by the key each place gives.
TEST(Legend, KeysAreNamedByTheLayout) {
    struct Case {
        SDL_Scancode code;
        SDL_Keycode key;
        const char* label;
    } cases[] = {
        {SDL_SCANCODE_A, 'q', "Q"}, // a French keyboard's key in US A's place
        {SDL_SCANCODE_Z, 'w', "W"},
        {SDL_SCANCODE_M, ',', "Comma"}, // no separator in a list of keys
        {SDL_SCANCODE_COMMA, ';', "Semicolon"},
        {SDL_SCANCODE_GRAVE, 0xB2, "\u00b2"},          // the font has it
        {SDL_SCANCODE_4, 0x2019, "4"},                 // it has no glyph for it: the place's name
        {SDL_SCANCODE_LEFTBRACKET, SDLK_UNKNOWN, "["}, // a dead key: the place's name
        {SDL_SCANCODE_RETURN, SDLK_RETURN, "Return"},
        {SDL_SCANCODE_F1, SDLK_F1, "F1"},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, "Keypad Enter"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keymapLabelOf(c.code, c.key), c.label) << SDL_GetScancodeName(c.code);
    // Under the dummy driver's US layout, the settings file's names are the keys' own.
    EXPECT_EQ(keymapKeysLabel(keymapDefaults().entries[keymapEntry("START")]),
              "M, Return, Keypad Enter");
}

} // namespace
