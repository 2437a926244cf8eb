// The buttons and the interactive hosts' own commands, with each one's default keys in the
// window, the terminal and the page, and the words the key legends give them: the one table that
// the window's key map, the page's key lookup, the terminal's keys, the three legends, --help and
// the documents' key tables are made from. Keys are named as text: the window's by SDL's key
// names (as its settings file writes them), the page's by KeyboardEvent.code, the terminal's as
// it names them itself.
#pragma once

#include <stdint.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

// The commands of the window, the terminal and the page; each host gives those it has.
enum class HostCommand : uint8_t {
    None,
    Stop,  // a long run, or the rest of a paste
    Paste, // the clipboard's commands typed into the editor
    Fullscreen,
    Screenshot,
    Swap,   // the other screen, where one shows at a time
    Layout, // the next layout
    Bigger, // one scale up
    Smaller,
    Keys, // the key legend
    Inspector,
    KeepCode,    // the code in a .b file
    Copy,        // the top screen's text
    Pause,       // pause and go on
    Step,        // paused: one frame, in a run one command
    UntilOutput, // a run goes on until its output shows
    Slower,      // the next slow-run setting
    StepBack,    // paused: back one frame, in a run one command
    Rewind,      // held or pressed: back through the session's frames
    Redraw,      // everything drawn again
    Suspend,     // the program suspended, given back to the shell
    Quit,
    PageUp, // the terminal: a page up in the key box or a folded screen
    PageDown,
};

enum class KeyHost { Window, Terminal, Page };

struct KeyRow {
    const char* name;     // as the settings file names it: a button (A, START, CUP) or a command
    const char* label;    // as the documents name it ("d-pad up", "until-output")
    uint32_t button;      // the button's KEY_ bit; 0 for a command
    HostCommand command;  // None for a button
    const char* window;   // default keys, joined by ", "; null where the host has none
    const char* terminal; // a key may start with Ctrl+, Alt+ or Shift+ (commands only)
    const char* page;
    const char* words; // what it does, as the legends and the documents say it
};

// Every row: the sixteen buttons in script order, then the commands, the window's first and in
// the order its settings file lists them.
std::span<const KeyRow> keyRows(void);

const KeyRow* keyRowNamed(const char* name);
const KeyRow* keyRowOf(HostCommand command);

// A row's default keys in a host (null: none).
const char* keyRowKeys(const KeyRow& row, KeyHost host);

// "Ctrl+V, F3" as its keys.
std::vector<std::string> keyList(const char* keys);

// The command a host's key gives by default ("Ctrl+S", "F5"; a page's key as "Ctrl+KeyS"), and
// the buttons it holds ("q", "KeyQ"); None and 0 for none.
HostCommand defaultKeyCommand(KeyHost host, const std::string& key);
uint32_t defaultKeyButtons(KeyHost host, const std::string& key);

// Takes the modifiers that a key of the table starts with off it ("Ctrl+Shift+KeyC" leaves "KeyC")
// and returns them as written ("Ctrl+Shift+"); a key is never all modifier.
std::string keyTakeModifiers(std::string& key);

// A page key as people read it: KeyA as A, ArrowUp as Up, Escape as Esc.
std::string pageKeyLabel(const std::string& code);

// A row's keys as a legend shows them: the host's say (the window's key map in force), or the
// table's defaults (the page's read as pageKeyLabel gives them); "" for none.
typedef std::function<std::string(const KeyRow&)> KeysOf;
std::string defaultKeysText(const KeyRow& row, KeyHost host);
KeysOf defaultKeysOf(KeyHost host);

struct LegendLine {
    std::string keys, words;
};

// The key legend's lines for a host, in order: the keys of a group of rows, and what they do.
// The terminal, short of rows, puts some commands two to a line.
std::vector<LegendLine> legendLines(KeyHost host, const KeysOf& keysOf);

// The lines with the keys' column padded to `width`; a longer key pushes its words on.
std::vector<std::string> legendTextRows(const std::vector<LegendLine>& lines, size_t width);

// The help text's names of the buttons with the first key of each ("A = a", "Start = m").
std::vector<std::string> helpButtonNames(const KeysOf& keysOf);

// The same in two rows, four to a row, the first starting with `lead`.
std::vector<std::string> helpButtonRows(const std::string& lead, const KeysOf& keysOf);

// The terminal's status line hints, in the order it gives them ("q: L", "Esc: stop a run").
std::vector<std::string> terminalHints(void);

// The documents' key tables, one row a button or command: Markdown for the README, tbl for the
// manual page, and the --help text's.
std::string keyTableMarkdown(void);
std::string keyTableRoff(void);
std::string keyTableHelp(void);
