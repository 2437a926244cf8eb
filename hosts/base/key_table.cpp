/*
 * Holds one table that ties buttons and host commands to their default keys in the window, the
 * terminal and the page, and derives key lookups, legends, help lines and the documents' tables
 * from it. A row has either a button bit or a command, and its keys are one text per host, split
 * by keyList at a comma and a space; null means that the host has no key for it. Legends and hints
 * refer to rows by name. Functions that take a KeysOf show the keys the caller supplies, such as a
 * changed map, while the others read the defaults.
 */
#include "hosts/base/key_table.h"

#include <ctype.h>
#include <string.h>

#include "platform/handheld.h"

namespace {

using C = HostCommand;

// The window's rows come first, in the order of its settings file: the key map's entries are
// these rows in this order.
const KeyRow rows[] = {
    {"A", "A", KEY_A, C::None, "A", "a", "KeyA", "store +"},
    {"B", "B", KEY_B, C::None, "S", "s", "KeyS", "store -"},
    {"X", "X", KEY_X, C::None, "Z", "z", "KeyZ", "store >"},
    {"Y", "Y", KEY_Y, C::None, "X", "x", "KeyX", "store <"},
    {"L", "L", KEY_L, C::None, "Q, Backspace", "q, Backspace", "KeyQ, Backspace",
     "remove the last command"},
    {"R", "R", KEY_R, C::None, "W", "w", "KeyW", "run the code (split editor)"},
    {"START", "Start", KEY_START, C::None, "M, Return, Keypad Enter", "m, Enter",
     "KeyM, Enter, NumpadEnter", "back to the menu"},
    {"SELECT", "Select", KEY_SELECT, C::None, "N", "n", "KeyN", "blank the editor window"},
    {"UP", "d-pad up", KEY_DUP, C::None, "T", "t", "KeyT", "store ;"},
    {"DOWN", "d-pad down", KEY_DDOWN, C::None, "G", "g", "KeyG", "store ."},
    {"LEFT", "d-pad left", KEY_DLEFT, C::None, "F", "f", "KeyF", "store ["},
    {"RIGHT", "d-pad right", KEY_DRIGHT, C::None, "H", "h", "KeyH", "store ]"},
    {"CUP", "circle pad up", KEY_CPAD_UP, C::None, "Up", "Up", "ArrowUp", "as the d-pad"},
    {"CDOWN", "circle pad down", KEY_CPAD_DOWN, C::None, "Down", "Down", "ArrowDown",
     "as the d-pad"},
    {"CLEFT", "circle pad left", KEY_CPAD_LEFT, C::None, "Left", "Left", "ArrowLeft",
     "as the d-pad"},
    {"CRIGHT", "circle pad right", KEY_CPAD_RIGHT, C::None, "Right", "Right", "ArrowRight",
     "as the d-pad"},
    {"stop", "stop", 0, C::Stop, "Escape", "Esc", "Escape", "stop a run, or a paste"},
    // The terminal and the page take a paste as the terminal or the browser hands it over.
    {"paste", "paste", 0, C::Paste, "Ctrl+V", nullptr, "Ctrl+KeyV",
     "paste commands (in an editor)"},
    {"fullscreen", "fullscreen", 0, C::Fullscreen, "F11", nullptr, "F11", "fullscreen on and off"},
    {"screenshot", "screenshot", 0, C::Screenshot, "F12", nullptr, "F12",
     "a screenshot in a .png file"},
    {"swap", "swap", 0, C::Swap, "Tab", "Tab", "Tab", "the other screen, one at a time"},
    {"layout", "layout", 0, C::Layout, "F9", nullptr, "F9", "the next layout"},
    // The page leaves the scale to the browser's zoom.
    {"bigger", "bigger", 0, C::Bigger, "Ctrl+=, Ctrl+Keypad +", nullptr, nullptr, "one scale up"},
    {"smaller", "smaller", 0, C::Smaller, "Ctrl+-, Ctrl+Keypad -", nullptr, nullptr,
     "one scale down"},
    {"keys", "keys", 0, C::Keys, "F1", "F1, ?", "F1", "list the keys"},
    {"inspector", "inspector", 0, C::Inspector, "F2", "F2", "F2",
     "the inspector: tape, pointer, stack"},
    {"keep", "keep", 0, C::KeepCode, "Ctrl+S", "Ctrl+S", "Ctrl+KeyS", "keep the code in a .b file"},
    // The terminal sends Ctrl+Shift+C only with the kitty keyboard protocol.
    {"copy", "copy", 0, C::Copy, "Ctrl+Shift+C, F3", "F3, Ctrl+Shift+C", "Ctrl+Shift+KeyC, F3",
     "copy the top screen's text"},
    {"pause", "pause", 0, C::Pause, "F5", "F5", "F5", "pause and go on"},
    {"step", "step", 0, C::Step, "F6", "F6", "F6", "paused: a frame, in a run a command"},
    {"step-back", "step back", 0, C::StepBack, "Shift+F6", "Shift+F6", "Shift+F6",
     "paused: back a frame, in a run a command"},
    {"rewind", "rewind", 0, C::Rewind, "F4", "F4", "F4",
     "held: back through the session, frame by frame"},
    {"until-output", "until-output", 0, C::UntilOutput, "F7", "F7", "F7",
     "a run: on until its output shows"},
    {"slower", "slower", 0, C::Slower, "F8", "F8", "F8", "slow runs: 1000 to 1 a frame"},
    // The window's close button too; the page closes with its tab.
    {"quit", "quit", 0, C::Quit, "Ctrl+Q", "Ctrl+C", nullptr, "quit"},
    {"redraw", "redraw", 0, C::Redraw, nullptr, "Ctrl+L", nullptr, "draw everything again"},
    {"suspend", "suspend", 0, C::Suspend, nullptr, "Ctrl+Z", nullptr, "suspend (fg resumes)"},
    // The terminal's key box and folded screens can be taller than the terminal.
    {"page-up", "page up", 0, C::PageUp, nullptr, "PgUp", nullptr,
     "the key box or a folded screen: a page up"},
    {"page-down", "page down", 0, C::PageDown, nullptr, "PgDn", nullptr,
     "the key box or a folded screen: a page down"},
};

// The command characters, typed as text: each taps the button that stores it.
const char TYPED_KEYS[] = "+ - > < ; [ . ]";
const char TYPED_WORDS[] = "typed: that command";

// A line of the legends: a group of rows and what they do. A line of several commands (`split`)
// is a line of each where there are rows enough for it; the terminal keeps them together.
struct Line {
    // Names of rows, spelled as in their first field; unused places are null. A line with no names
    // at all stands for the typed command characters.
    const char* names[4];
    const char* words; // null: the row's own
    // Outside the terminal a split line becomes one line for each row that has keys there, with
    // the row's own words: suspend and quit give the window just the quit line, as suspend has no
    // window key.
    bool split;
};

// The legend comes out in this order. A null text takes the words of the group's first row, so it
// suits lines of a single row.
const Line legendTable[] = {
    {{"A", "B", "X", "Y"}, "A B X Y: store + - > <", false},
    {{"UP", "LEFT", "DOWN", "RIGHT"}, "d-pad up left down right: ; [ . ]", false},
    {{"CUP", "CDOWN", "CLEFT", "CRIGHT"}, "circle pad (as the d-pad)", false},
    {{}, TYPED_WORDS, false}, // the command characters typed
    {{"L"}, "L: remove the last command", false},
    {{"R"}, "R: run (split editor)", false},
    {{"START"}, "Start: back to the menu", false},
    {{"SELECT"}, "Select: blank the editor window", false},
    {{"stop"}, nullptr, false},
    {{"paste"}, nullptr, false},
    {{"keep"}, nullptr, false},
    {{"copy"}, nullptr, false},
    {{"keys"}, nullptr, false},
    {{"inspector"}, nullptr, false},
    {{"pause", "step"}, "pause, go on; step a frame/command", false},
    {{"step-back", "rewind"}, "step back; held: rewind the session", false},
    {{"until-output", "slower"}, "run until output shows; slow runs", false},
    {{"swap"}, nullptr, false},
    {{"page-up", "page-down"}, "a page up, down (the key box, a folded screen)", true},
    {{"layout"}, nullptr, false},
    {{"bigger"}, nullptr, false},
    {{"smaller"}, nullptr, false},
    {{"fullscreen"}, nullptr, false},
    {{"screenshot"}, nullptr, false},
    {{"redraw"}, nullptr, false},
    {{"suspend", "quit"}, "suspend, quit", true},
};

// The terminal's status line: the keys in short, in the order it gives them.
const struct {
    // The order of names matters for the arrow keys: terminalHints shortens a group to "arrows"
    // only when its keys read up, down, left, right.
    const char* names[4];
    const char* words;
} hints[] = {
    {{"quit"}, "quit"},
    {{"keys"}, "keys"},
    {{"A", "B", "X", "Y"}, "A B X Y"},
    {{"L"}, "L"},
    {{"R"}, "R"},
    {{"START"}, "Start"},
    {{"SELECT"}, "Select"},
    {{"UP", "LEFT", "DOWN", "RIGHT"}, "d-pad"},
    {{"CUP", "CDOWN", "CLEFT", "CRIGHT"}, "circle pad"},
    {{"stop"}, "stop a run"},
};

// Matched by index with the first eight rows of the key table, A to SELECT; a change of order in
// one needs the same change in the other.
const char* const helpNames[] = {"A", "B", "X", "Y", "L", "R", "Start", "Select"};

// The modifiers a key may start with, as the table writes them.
const char* const modifierPrefixes[] = {"Ctrl+", "Alt+", "Shift+"};

// A page key's name read as people read it, without its modifiers.
struct CodeLabel {
    const char* code;
    const char* label;
};
// Page keys whose label is not simply the code without its Key or Digit prefix. A code that is in
// neither group, such as F11 or Tab, is shown as it is.
const CodeLabel codeLabels[] = {
    {"Escape", "Esc"},     {"NumpadEnter", "Keypad Enter"}, {"ArrowUp", "Up"},
    {"ArrowDown", "Down"}, {"ArrowLeft", "Left"},           {"ArrowRight", "Right"},
};

bool startsWith(const std::string& text, const char* prefix) {
    // A text shorter than the prefix compares as different, so callers need no length check first.
    return text.compare(0, strlen(prefix), prefix) == 0;
}

// The rows named in a group (null names end it).
std::vector<const KeyRow*> rowsNamed(const char* const (&names)[4]) {
    // A name must have its row: the lookup's result goes into the group as it is, and the users of
    // the group read through the pointers without a null test.
    std::vector<const KeyRow*> group;
    for (const char* name : names)
        if (name) group.push_back(keyRowNamed(name));
    return group;
}

// Looks at the default keys, not at those in force, so a row whose keys were taken away in a
// changed map keeps its legend line and reads "(none)".
bool hasKeys(const std::vector<const KeyRow*>& group, KeyHost host) {
    for (const KeyRow* row : group)
        if (keyRowKeys(*row, host)) return true;
    return false;
}

// A group's keys: the four arrow keys as such; a row's keys told apart from the next row's by a
// bar where any row has several.
std::string groupKeys(const std::vector<const KeyRow*>& group, const KeysOf& keysOf,
                      const char* arrows) {
    std::vector<std::string> texts;
    // Set when some row has more than one key. With the keys "A, J" and "S" the result is "A, J |
    // S"; with "A" and "S" it is "A S", where no bar is needed.
    bool several = false;
    for (const KeyRow* row : group) {
        std::string keys = keysOf(*row);
        texts.push_back(keys.empty() ? "(none)" : keys);
        several = several || texts.back().find(", ") != std::string::npos;
    }
    // Only this exact order is shortened, which is why the circle pad's group lists up, down,
    // left, right. A map that moves one of the four keys falls through to the full list.
    if (texts == std::vector<std::string>{"Up", "Down", "Left", "Right"}) return arrows;
    std::string keys;
    for (size_t i = 0; i < texts.size(); i++)
        keys += (i ? several ? " | " : " " : "") + texts[i];
    return keys;
}

std::string padded(std::string text, size_t width) {
    // A longer text is kept whole and pushes what follows to the right; nothing is cut.
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

// The table's rows in the documents: each host's keys, as they read there.
struct DocRow {
    std::string label, window, terminal, page, words;
};

std::vector<DocRow> docRows(void) {
    std::vector<DocRow> table;
    for (const KeyRow& row : rows)
        table.push_back({row.label, defaultKeysText(row, KeyHost::Window),
                         defaultKeysText(row, KeyHost::Terminal),
                         defaultKeysText(row, KeyHost::Page), row.words});
    // The typed characters belong to no row of the key table, so their line is added here, after
    // the others.
    table.push_back({"typed command", TYPED_KEYS, TYPED_KEYS, TYPED_KEYS,
                     "taps the button that stores that command"});
    return table;
}

// Text for tbl and troff: a minus sign as such, a backslash escaped.
std::string roffText(const std::string& text) {
    // Built in one pass over the input, so the backslashes added here are not escaped again.
    // "Ctrl+-" becomes "Ctrl+\-".
    std::string escaped;
    for (char c : text) {
        if (c == '\\')
            escaped += "\\e";
        else if (c == '-')
            escaped += "\\-";
        else
            escaped += c;
    }
    return escaped;
}

// A Markdown cell's keys, each as code.
std::string markdownKeys(const std::string& keys) {
    // No keys leave the cell blank instead of showing an empty pair of backticks, which keyList's
    // single empty entry would otherwise give.
    if (keys.empty()) return "";
    if (keys == TYPED_KEYS) return std::string("`") + keys + "`";
    std::string cell;
    for (const std::string& key : keyList(keys.c_str()))
        cell += (cell.empty() ? "`" : ", `") + key + "`";
    return cell;
}

} // namespace

std::span<const KeyRow> keyRows(void) {
    // The span refers to the static table, so it and pointers to its rows stay valid for the whole
    // run.
    return rows;
}

const KeyRow* keyRowNamed(const char* name) {
    // The match is exact, case included: "START" finds a row, its label "Start" does not.
    for (const KeyRow& row : rows)
        if (!strcmp(row.name, name)) return &row;
    return nullptr;
}

const KeyRow* keyRowOf(HostCommand command) {
    // Button rows carry the command None, so without the button test a search for None would
    // return the row of A; with it the answer is null.
    for (const KeyRow& row : rows)
        if (row.button == 0 && row.command == command) return &row;
    return nullptr;
}

const char* keyRowKeys(const KeyRow& row, KeyHost host) {
    switch (host) {
    case KeyHost::Window: return row.window;
    case KeyHost::Terminal: return row.terminal;
    case KeyHost::Page: return row.page;
    }
    return nullptr;
}

std::vector<std::string> keyList(const char* keys) {
    // Null gives an empty list, but an empty text gives a list of one empty string, so callers
    // that take the first key must test for both.
    std::vector<std::string> list;
    if (!keys) return list;
    std::string rest = keys;
    // Splits at a comma followed by a space, so a key that is itself a lone comma stays whole. "M,
    // Return, Keypad Enter" gives three keys, the last one added after the loop.
    for (size_t comma; (comma = rest.find(", ")) != std::string::npos; rest.erase(0, comma + 2))
        list.push_back(rest.substr(0, comma));
    list.push_back(rest);
    return list;
}

HostCommand defaultKeyCommand(KeyHost host, const std::string& key) {
    // The key must be written as the host's column has it, modifiers and case included: copy is
    // "Ctrl+Shift+C" in the terminal and "Ctrl+Shift+KeyC" on the page. The first matching row
    // wins.
    for (const KeyRow& row : rows)
        if (row.command != C::None)
            for (const std::string& k : keyList(keyRowKeys(row, host)))
                if (k == key) return row.command;
    return C::None;
}

uint32_t defaultKeyButtons(KeyHost host, const std::string& key) {
    // Gathers the bits of the matching rows instead of stopping at the first, so a key listed for
    // two buttons would press both; 0 means that the key belongs to no button.
    uint32_t buttons = 0;
    for (const KeyRow& row : rows)
        if (row.button)
            for (const std::string& k : keyList(keyRowKeys(row, host)))
                if (k == key) buttons |= row.button;
    return buttons;
}

std::string keyTakeModifiers(std::string& key) {
    std::string modifiers;
    // Passes repeat until one removes nothing, so the modifiers may come in any order and are
    // returned in the order they were written. "Ctrl+Shift+KeyC" returns "Ctrl+Shift+" and leaves
    // "KeyC" in key.
    for (bool more = true; more;) {
        more = false;
        // The key must be longer than the prefix, so something is left to name: "Ctrl++" keeps "+"
        // as its key, and "Ctrl+" alone is left untouched.
        for (const char* prefix : modifierPrefixes)
            if (key.size() > strlen(prefix) && startsWith(key, prefix)) {
                modifiers += prefix;
                key.erase(0, strlen(prefix));
                more = true;
            }
    }
    return modifiers;
}

std::string pageKeyLabel(const std::string& code) {
    // The order of the two declarations counts: key gets its copy first, then keyTakeModifiers
    // shortens that copy in place.
    std::string key = code, modifiers = keyTakeModifiers(key);
    for (const CodeLabel& label : codeLabels)
        if (key == label.code) return modifiers + label.label;
    // Drops three characters for Key and five for Digit: "Ctrl+KeyV" reads "Ctrl+V" and "Digit5"
    // reads "5". The label table is tried first.
    if (startsWith(key, "Key") || startsWith(key, "Digit"))
        return modifiers + key.substr(key[0] == 'K' ? 3 : 5);
    return modifiers + key;
}

std::string defaultKeysText(const KeyRow& row, KeyHost host) {
    const char* keys = keyRowKeys(row, host);
    if (!keys) return "";
    // The window's and the terminal's texts are already readable; only the page's codes are turned
    // into labels, so "KeyM, Enter, NumpadEnter" becomes "M, Enter, Keypad Enter".
    if (host != KeyHost::Page) return keys;
    std::string text;
    for (const std::string& key : keyList(keys))
        text += (text.empty() ? "" : ", ") + pageKeyLabel(key);
    return text;
}

KeysOf defaultKeysOf(KeyHost host) {
    // The host is captured by value, so the returned function can outlive this call.
    return [host](const KeyRow& row) { return defaultKeysText(row, host); };
}

std::vector<LegendLine> legendLines(KeyHost host, const KeysOf& keysOf) {
    std::vector<LegendLine> legend;
    for (const Line& line : legendTable) {
        std::vector<const KeyRow*> group = rowsNamed(line.names);
        // Only the typed characters' line has no names. It is shown on every host, before the test
        // for keys, which an empty group would fail.
        if (group.empty()) {
            legend.push_back({TYPED_KEYS, line.words});
            continue;
        }
        // Drops commands this host has no keys for, such as the layout line in the terminal.
        if (!hasKeys(group, host)) continue;
        if (line.split && host != KeyHost::Terminal) {
            // Rows are tested one by one here, because hasKeys has only shown that at least one of
            // the group has a key.
            for (const KeyRow* row : group)
                if (keyRowKeys(*row, host))
                    legend.push_back({groupKeys({row}, keysOf, ""), row->words});
            continue;
        }
        // The window names the keys of its map in force, the arrow keys too.
        const char* arrows = host == KeyHost::Window ? "Up Down Left Right" : "arrow keys";
        legend.push_back(
            {groupKeys(group, keysOf, arrows), line.words ? line.words : group[0]->words});
    }
    return legend;
}

std::vector<std::string> legendTextRows(const std::vector<LegendLine>& lines, size_t width) {
    std::vector<std::string> legend;
    legend.reserve(lines.size());
    for (const LegendLine& line : lines)
        legend.push_back(padded(line.keys, width) + " " + line.words);
    return legend;
}

std::vector<std::string> helpButtonNames(const KeysOf& keysOf) {
    std::vector<std::string> names;
    // Reads rows by position, so the eight buttons named in helpNames must stay at the head of the
    // key table.
    for (int button = 0; button < 8; button++) {
        std::vector<std::string> keys = keyList(keysOf(rows[button]).c_str());
        // Only the first key is named: "Q, Backspace" gives "L = q". A button without keys reads
        // "(none)", whether its list is empty or holds one empty string.
        std::string first = keys.empty() || keys[0].empty() ? "(none)" : keys[0];
        // A letter in lower case, as printed on no key.
        if (first.size() == 1) first[0] = (char)tolower((unsigned char)first[0]);
        names.push_back(std::string(helpNames[button]) + " = " + first);
    }
    return names;
}

std::vector<std::string> helpButtonRows(const std::string& lead, const KeysOf& keysOf) {
    std::vector<std::string> names = helpButtonNames(keysOf);
    // Relies on exactly eight names, four to a row. The first row keeps its closing comma because
    // the sentence goes on in the second, and lead stands before the first row only.
    return {lead + names[0] + ", " + names[1] + ", " + names[2] + ", " + names[3] + ",",
            names[4] + ", " + names[5] + ", " + names[6] + ", " + names[7]};
}

std::vector<std::string> terminalHints(void) {
    std::vector<std::string> texts;
    for (const auto& hint : hints) {
        // One key for each row, the shortest, to save room on the status line: "m, Enter" gives m
        // and "F1, ?" gives ?. Of two equally short keys the earlier one stays.
        std::vector<std::string> shortest;
        for (const KeyRow* row : rowsNamed(hint.names)) {
            std::string key;
            for (const std::string& k : keyList(row->terminal))
                if (key.empty() || k.size() < key.size()) key = k;
            shortest.push_back(key);
        }
        std::string keys;
        // Holds for the circle pad's group. The d-pad's keys are letters and are listed in the
        // order of the hint, as "t f g h: d-pad".
        if (shortest == std::vector<std::string>{"Up", "Down", "Left", "Right"})
            keys = "arrows";
        else
            for (const std::string& key : shortest)
                keys += (keys.empty() ? "" : " ") + key;
        texts.push_back(keys + ": " + hint.words);
    }
    return texts;
}

std::string keyTableMarkdown(void) {
    std::string text = "| Button or command | Window | Terminal | Page | Does |\n"
                       "|---|---|---|---|---|\n";
    // Labels and words go in unescaped, so a bar in either would start a new cell.
    for (const DocRow& row : docRows())
        text += "| " + row.label + " | " + markdownKeys(row.window) + " | " +
                markdownKeys(row.terminal) + " | " + markdownKeys(row.page) + " | " + row.words +
                " |\n";
    return text;
}

std::string keyTableRoff(void) {
    // Four columns fit a terminal's 80; a cell of several keys wraps.
    std::string text = ".na\n"
                       ".TS\n"
                       "l lw(15n) lw(15n) lw(15n).\n"
                       "Button or command\tWindow\tTerminal\tPage\n"
                       "_\n";
    // A key's name is neither broken nor hyphenated; a line breaks after a comma.
    auto cell = [](const std::string& keys) {
        // Builds a tbl text block, which lets a cell of several keys wrap within its column.
        std::string names;
        for (const std::string& key :
             keys == TYPED_KEYS ? std::vector<std::string>{keys} : keyList(keys.c_str())) {
            std::string name = "\\%";
            for (char c : roffText(key))
                name += c == ' ' ? std::string("\\ ") : std::string(1, c);
            names += (names.empty() ? "" : ", ") + name;
        }
        // tbl needs T{ at the end of its line and T} at the start of one, hence the newlines
        // around the names.
        return "T{\n" + names + "\nT}";
    };
    for (const DocRow& row : docRows())
        text += roffText(row.label) + "\t" + cell(row.window) + "\t" + cell(row.terminal) + "\t" +
                cell(row.page) + "\n";
    // .ad turns the adjusting of lines back on for the rest of the page, after .na switched it off
    // for the table.
    return text + ".TE\n.ad\n";
}

std::string keyTableHelp(void) {
    // With the indent of two, the page column starts after 2 + 18 + 25 + 17 = 62 characters. The
    // longest default texts take 16, 23 and 16, so a gap remains; a longer one would run into the
    // next column, as padded does not cut.
    const size_t widths[] = {18, 25, 17};
    std::string text = "Keys (the window's can be changed, see Window settings):\n";
    auto line = [&](const std::string& a, const std::string& b, const std::string& c,
                    const std::string& d) {
        std::string row =
            "  " + padded(a, widths[0]) + padded(b, widths[1]) + padded(c, widths[2]) + d;
        row.erase(row.find_last_not_of(' ') + 1);
        text += row + "\n";
    };
    line("", "window", "terminal", "page");
    // A host without keys gets a dash, so that a blank does not look like a lost entry.
    for (const DocRow& row : docRows())
        line(row.label, row.window.empty() ? "-" : row.window,
             row.terminal.empty() ? "-" : row.terminal, row.page.empty() ? "-" : row.page);
    return text;
}
