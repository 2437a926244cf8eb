// Key decoding: the bytes a terminal sends, turned into button presses and the host's own keys.
// Understands plain text and control bytes, the common cursor-key sequences, bracketed paste, the
// kitty keyboard protocol's key events, and the answers to the host's start-up queries.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

enum class KeyAction : uint8_t {
    Press,       // key went down (buttons: what it stands for; key: which key, for its release)
    Release,     // key went up (kitty protocol only)
    Typed,       // a command character typed (buttons: the button that stores it; key: as for
                 // Press): it acts only where an editor shows, the letters are the buttons
    Tap,         // one press and release of buttons (a command character in pasted text)
    Command,     // a key of one of the host's commands (value: the HostCommand), as the key
                 // table's terminal keys give them: Escape, Tab, Ctrl+C, F1 to F12, "?", ...
    FocusOut,    // the terminal lost the keyboard focus: nothing is held any more
    KittyFlags,  // answer to the kitty protocol query (value: the flags in effect)
    ModeReport,  // answer to a mode query (key: the mode; value: 0 unknown mode, 1 set, 2 reset,
                 // 3 always set, 4 always reset)
    DeviceReady, // answer to the device-attributes query, which every terminal answers last
};

struct KeyEvent {
    KeyAction action;
    uint32_t buttons; // KEY_ bits, for Press, Typed and Tap
    uint32_t key;     // the key's identity, for Press, Typed and Release
    int value;        // for KittyFlags and ModeReport
    bool operator==(const KeyEvent&) const = default;
};

// Cursor keys have no character; their identity is this plus the final letter of their sequence.
const uint32_t CURSOR_KEY = 0x110000;

struct KeyDecoder {
    bool inPaste = false; // between the start and end marks of a bracketed paste
};

// Decodes bytes into events and returns how many bytes it used. An escape sequence cut off at the
// end is left unused, to be decoded with the bytes that follow, unless `complete` says that no
// more are coming: then a lone ESC is Escape and a cut-off sequence is dropped.
size_t decodeKeys(KeyDecoder& decoder, const char* bytes, size_t length, bool complete,
                  std::vector<KeyEvent>& events);

// A key's name as the key table's terminal keys write it ("a", "Enter", "Up", "Esc", "?"): the key
// that types `character` (a cursor key: CURSOR_KEY and its letter); "" for one without a name.
std::string terminalKeyName(uint32_t character);
