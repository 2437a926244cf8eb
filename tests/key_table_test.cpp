// The key table against what is made of it: every host's legend lists every key the table gives
// it, no key is on two rows of a host, and the page's key lookup gives each page key's row.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/base/key_table.h"
#include "hosts/web/web_keys.h"
#include "platform/handheld.h"

namespace {

const KeyHost hosts[] = {KeyHost::Window, KeyHost::Terminal, KeyHost::Page};
const char* const hostNames[] = {"window", "terminal", "page"};

TEST(KeyTable, NoKeyIsOnTwoRowsOfAHost) {
    for (KeyHost host : hosts) {
        std::vector<std::string> seen;
        for (const KeyRow& row : keyRows())
            for (const std::string& key : keyList(keyRowKeys(row, host))) {
                EXPECT_EQ(std::count(seen.begin(), seen.end(), key), 0)
                    << hostNames[(int)host] << " " << key << " (" << row.name << ")";
                seen.push_back(key);
            }
    }
}

// The legend made from the defaults names every key of the host's rows, by the name it reads as.
TEST(KeyTable, EveryLegendListsEveryKeyOfItsHost) {
    for (KeyHost host : hosts) {
        std::string legend;
        for (const LegendLine& line : legendLines(host, defaultKeysOf(host)))
            legend += line.keys + "\n";
        for (const KeyRow& row : keyRows()) {
            if (!keyRowKeys(row, host)) continue;
            bool arrow =
                row.button & (KEY_CPAD_UP | KEY_CPAD_DOWN | KEY_CPAD_LEFT | KEY_CPAD_RIGHT);
            std::string keys = defaultKeysText(row, host);
            if (arrow && host != KeyHost::Window) keys = "arrow keys";
            EXPECT_NE(legend.find(keys), std::string::npos)
                << hostNames[(int)host] << " " << row.name << " " << keys << "\n"
                << legend;
        }
    }
}

TEST(KeyTable, PageKeysReadAsPeopleReadThem) {
    const struct {
        const char* code;
        const char* label;
    } cases[] = {{"KeyA", "A"},
                 {"Digit7", "7"},
                 {"Escape", "Esc"},
                 {"ArrowLeft", "Left"},
                 {"NumpadEnter", "Keypad Enter"},
                 {"Ctrl+Shift+KeyC", "Ctrl+Shift+C"},
                 {"F11", "F11"}};
    for (const auto& c : cases)
        EXPECT_EQ(pageKeyLabel(c.code), c.label) << c.code;
}

// Each page key of the table, pressed alone (with the modifiers it names), gives its row.
TEST(KeyTable, ThePageLooksUpEveryKeyOfTheTable) {
    for (const KeyRow& row : keyRows())
        for (const std::string& key : keyList(row.page)) {
            int mods = 0;
            std::string code = key;
            for (auto [prefix, bit] : {std::pair{"Ctrl+", WEB_CTRL}, std::pair{"Alt+", WEB_ALT},
                                       std::pair{"Shift+", WEB_SHIFT}})
                if (code.rfind(prefix, 0) == 0) {
                    mods |= bit;
                    code.erase(0, strlen(prefix));
                }
            WebKey found = webKeyOf(code.c_str(), mods);
            // Ctrl+V is left to the browser: its paste event brings the text.
            HostCommand command =
                row.command == HostCommand::Paste ? HostCommand::None : row.command;
            EXPECT_EQ(found.command, command) << key;
            EXPECT_EQ(found.buttons, row.button) << key;
        }
}

// Shift counts only where a key names it; Ctrl, Alt and Meta make a key a chord of no button.
TEST(KeyTable, PageModifiers) {
    const struct {
        const char* code;
        int mods;
        HostCommand command;
        uint32_t buttons;
    } cases[] = {
        {"F1", WEB_SHIFT, HostCommand::Keys, 0},
        {"KeyS", WEB_CTRL | WEB_SHIFT, HostCommand::KeepCode, 0},
        {"KeyS", WEB_CTRL | WEB_ALT, HostCommand::None, 0},
        {"KeyS", WEB_SHIFT, HostCommand::None, KEY_B},
        {"KeyC", WEB_CTRL, HostCommand::None, 0},
        {"KeyC", WEB_CTRL | WEB_SHIFT, HostCommand::Copy, 0},
        {"KeyA", WEB_META, HostCommand::None, 0},
        {"KeyA", WEB_ALT_GRAPH, HostCommand::None, KEY_A},
        {"KeyE", 0, HostCommand::None, 0},
    };
    for (const auto& c : cases) {
        WebKey key = webKeyOf(c.code, c.mods);
        EXPECT_EQ(key.command, c.command) << c.code << " " << c.mods;
        EXPECT_EQ(key.buttons, c.buttons) << c.code << " " << c.mods;
    }
    // A key's release finds the press it ends, whatever is held then.
    EXPECT_EQ(webKeyOf("KeyQ", 0).id, webKeyOf("KeyQ", WEB_CTRL).id);
    EXPECT_NE(webKeyOf("KeyQ", 0).id, webKeyOf("Backspace", 0).id);
}

} // namespace
