#include "hosts/web/web_keys.h"

#include <string>

#include "platform/handheld.h"

namespace {

const int CHORD_MODS = WEB_CTRL | WEB_ALT | WEB_META;

struct Modifier {
    const char* prefix;
    int mods;
};
const Modifier modifiers[] = {{"Ctrl+", WEB_CTRL}, {"Alt+", WEB_ALT}, {"Shift+", WEB_SHIFT}};

// A page key of the key table ("Ctrl+Shift+KeyC"): the modifiers it needs, and its code.
int chordMods(std::string& key) {
    std::string prefixes = keyTakeModifiers(key);
    int mods = 0;
    for (const Modifier& modifier : modifiers)
        if (prefixes.find(modifier.prefix) != std::string::npos) mods |= modifier.mods;
    return mods;
}

// The command of a key with exactly the modifiers held (`exact`), or with Shift ignored unless
// the command asks for it. Ctrl+V is left to the browser, whose paste event brings the text.
HostCommand commandWith(const char* code, int mods, bool exact) {
    for (const KeyRow& row : keyRows()) {
        if (row.command == HostCommand::None || row.command == HostCommand::Paste) continue;
        for (std::string key : keyList(row.page)) {
            int needs = chordMods(key);
            if (key != code) continue;
            int held =
                exact || needs & WEB_SHIFT ? mods & (CHORD_MODS | WEB_SHIFT) : mods & CHORD_MODS;
            if (held == needs) return row.command;
        }
    }
    return HostCommand::None;
}

// A key with Shift gives the command that names Shift (Shift+F6) before the one without (F6).
HostCommand commandOf(const char* code, int mods) {
    HostCommand command = commandWith(code, mods, true);
    return command != HostCommand::None ? command : commandWith(code, mods, false);
}

// A JSON string (the table's words hold no control characters).
std::string quoted(const std::string& text) {
    std::string json = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') json += '\\';
        json += c;
    }
    return json + "\"";
}

} // namespace

std::string webKeysJson(void) {
    std::string commands, keys;
    for (const KeyRow& row : keyRows()) {
        if (row.command == HostCommand::None || !row.page) continue;
        std::string name = quoted(row.name) + ": ";
        commands += (commands.empty() ? "" : ", ") + name + std::to_string((int)row.command);
        keys += (keys.empty() ? "" : ", ") + name + quoted(defaultKeysText(row, KeyHost::Page));
    }
    std::string legend;
    for (const LegendLine& line : legendLines(KeyHost::Page, defaultKeysOf(KeyHost::Page)))
        legend +=
            (legend.empty() ? "[" : ", [") + quoted(line.keys) + ", " + quoted(line.words) + "]";
    std::string buttons;
    for (const std::string& name : helpButtonNames(defaultKeysOf(KeyHost::Page)))
        buttons += (buttons.empty() ? "" : ", ") + name;
    return "{\"commands\": {" + commands + "}, \"keys\": {" + keys + "}, \"legend\": [" + legend +
           "], \"buttons\": " + quoted(buttons) + "}";
}

WebKey webKeyOf(const char* code, int mods) {
    WebKey key = {0, 0, commandOf(code, mods)};
    uint32_t id = 0;
    for (const KeyRow& row : keyRows()) {
        if (!row.button) continue;
        for (const std::string& button : keyList(row.page)) {
            id++;
            if (button != code) continue;
            if (!key.id) key.id = id;
            if (!(mods & CHORD_MODS) && key.command == HostCommand::None) key.buttons |= row.button;
        }
    }
    return key;
}

uint32_t webPadButtons(uint32_t pressed, double x, double y) {
    // The standard gamepad's buttons: 0 bottom, 1 right, 2 left, 3 top, 4 and 5 the shoulders,
    // 8 Back, 9 Start, 12 to 15 the d-pad's up, down, left and right.
    const uint32_t byIndex[16] = {KEY_B,   KEY_A,     KEY_Y,      KEY_X,     KEY_L, KEY_R,
                                  0,       0,         KEY_SELECT, KEY_START, 0,     0,
                                  KEY_DUP, KEY_DDOWN, KEY_DLEFT,  KEY_DRIGHT};
    uint32_t buttons = 0;
    for (int index = 0; index < 16; index++)
        if (pressed & 1u << index) buttons |= byIndex[index];
    if (x < -0.5) buttons |= KEY_CPAD_LEFT;
    if (x > 0.5) buttons |= KEY_CPAD_RIGHT;
    if (y < -0.5) buttons |= KEY_CPAD_UP;
    if (y > 0.5) buttons |= KEY_CPAD_DOWN;
    return buttons;
}
