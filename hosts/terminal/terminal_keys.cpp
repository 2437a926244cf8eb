#include "hosts/terminal/terminal_keys.h"

#include "hosts/base/key_table.h"
#include "platform/handheld.h"
#include "system/system.h"

namespace {

const char ESC = 0x1b;
const uint32_t ENTER = 13, TAB = 9, BACKSPACE = 127;
// The kitty protocol's codes for keypad keys that type a command or Enter.
const uint32_t KP_DECIMAL = 57409, KP_SUBTRACT = 57412, KP_ADD = 57413, KP_ENTER = 57414;
// Modifier bits of the kitty protocol (its modifier field less one).
const int MOD_SHIFT = 1, MOD_CTRL = 4, MOD_OTHERS = 2 | 8 | 16 | 32; // alt, super, hyper, meta
const size_t LONGEST_SEQUENCE = 64; // a longer unfinished sequence is noise, not a key
const char PASTE_END[] = "\x1b[201~";

void emit(std::vector<KeyEvent>& events, KeyAction action, uint32_t buttons = 0, uint32_t key = 0,
          int value = 0) {
    events.push_back(KeyEvent{action, buttons, key, value});
}

// A key named as the key table names the terminal's keys: the command it gives, if any; false
// when it gives none.
bool commandKey(std::vector<KeyEvent>& events, const std::string& name) {
    HostCommand command = defaultKeyCommand(KeyHost::Terminal, name);
    if (command == HostCommand::None) return false;
    emit(events, KeyAction::Command, 0, 0, (int)command);
    return true;
}

// A key went down: key is its identity, character what it types.
void keyDown(std::vector<KeyEvent>& events, uint32_t key, uint32_t character, bool ctrl,
             bool shift = false) {
    if (ctrl) {
        char letter = (char)(character | 0x20);
        if (letter < 'a' || letter > 'z') return;
        // Shift counts where a key names it, and is ignored where none does.
        std::string name(1, (char)(letter - 32));
        if (!shift || !commandKey(events, "Ctrl+Shift+" + name)) commandKey(events, "Ctrl+" + name);
        return;
    }
    if (commandKey(events, terminalKeyName(character))) return;
    if (uint32_t buttons = defaultKeyButtons(KeyHost::Terminal, terminalKeyName(character)))
        return emit(events, KeyAction::Press, buttons, key);
    if (uint32_t buttons = systemCommandButton(character))
        emit(events, KeyAction::Typed, buttons, key);
}

// A byte outside any escape sequence.
void plainByte(std::vector<KeyEvent>& events, unsigned char byte) {
    if (byte == '\n' || byte == '\r') return keyDown(events, ENTER, ENTER, false);
    if (byte == '\b') return keyDown(events, BACKSPACE, BACKSPACE, false);
    if (byte == '\t') return keyDown(events, TAB, TAB, false);
    if (byte >= 1 && byte <= 26) return keyDown(events, byte, 'a' + byte - 1, true);
    if (byte >= 0x80) return; // the rest of a character no key here types
    keyDown(events, byte, byte, false);
}

// The parameters of a control sequence: fields split by ';', each split by ':' into numbers.
struct Sequence {
    char prefix = 0;       // '<', '=', '>' or '?' before the parameters
    char intermediate = 0; // the last byte between the parameters and the final byte
    char final = 0;
    int numbers[4][3] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}}; // -1: not given

    int number(int field, int part, int fallback) const {
        int n = numbers[field][part];
        return n < 0 ? fallback : n;
    }
};

void parseParameters(const char* text, size_t length, Sequence& sequence) {
    int field = 0, part = 0;
    for (size_t i = 0; i < length; i++) {
        char c = text[i];
        if (c == ';')
            field++, part = 0;
        else if (c == ':')
            part++;
        else if (c >= '0' && c <= '9' && field < 4 && part < 3) {
            int& n = sequence.numbers[field][part];
            if (n < 0) n = 0;
            if (n < 10000000) n = n * 10 + (c - '0');
        }
    }
}

void kittyKey(std::vector<KeyEvent>& events, const Sequence& s) {
    uint32_t key = (uint32_t)s.number(0, 0, 0);
    int modifiers = s.number(1, 0, 1) - 1;
    int type = s.number(1, 1, 1); // 1 press, 2 repeat, 3 release
    if (type == 3) return emit(events, KeyAction::Release, 0, key);
    if (type != 1 || (modifiers & MOD_OTHERS)) return;
    uint32_t character = key;
    if ((modifiers & MOD_SHIFT) && s.numbers[0][1] > 0) character = (uint32_t)s.numbers[0][1];
    if (key == KP_ADD) character = '+';
    if (key == KP_SUBTRACT) character = '-';
    if (key == KP_DECIMAL) character = '.';
    if (key == KP_ENTER) character = ENTER;
    keyDown(events, key, character, modifiers & MOD_CTRL, modifiers & MOD_SHIFT);
}

// The number of the function key that `CSI N ~` stands for (0: none).
int tildeFunctionKey(int n) {
    static const int numbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
    for (int key = 0; key < 12; key++)
        if (numbers[key] == n) return key + 1;
    return 0;
}

// With Shift, the command that names Shift (Shift+F6) where there is one, else the key's own.
void functionKey(std::vector<KeyEvent>& events, int number, int type, int modifiers = 0) {
    if (!number || type != 1) return;
    std::string name = "F" + std::to_string(number);
    if (!(modifiers & MOD_SHIFT) || !commandKey(events, "Shift+" + name)) commandKey(events, name);
}

// The keys of `CSI N ~` that are not function keys: Page Up and Page Down.
void pageKey(std::vector<KeyEvent>& events, int n, int type) {
    if ((n == 5 || n == 6) && type == 1) commandKey(events, n == 5 ? "PgUp" : "PgDn");
}

void cursorKey(std::vector<KeyEvent>& events, char final, int modifiers, int type) {
    uint32_t key = CURSOR_KEY + (uint32_t) final;
    if (type == 3) return emit(events, KeyAction::Release, 0, key);
    if (type == 1 && !(modifiers & (MOD_CTRL | MOD_OTHERS))) keyDown(events, key, key, false);
}

void controlSequence(KeyDecoder& decoder, std::vector<KeyEvent>& events, const Sequence& s) {
    char f = s.final;
    if (s.prefix == '?') {
        if (f == 'u') emit(events, KeyAction::KittyFlags, 0, 0, s.number(0, 0, 0));
        if (f == 'c') emit(events, KeyAction::DeviceReady);
        if (f == 'y' && s.intermediate == '$')
            emit(events, KeyAction::ModeReport, 0, (uint32_t)s.number(0, 0, 0), s.number(1, 0, 0));
        return;
    }
    if (s.prefix) return;
    if (f == 'u') return kittyKey(events, s);
    if (f >= 'A' && f <= 'D') return cursorKey(events, f, s.number(1, 0, 1) - 1, s.number(1, 1, 1));
    if (f == '~' && s.number(0, 0, 0) == 200) decoder.inPaste = true;
    if (f == '~') {
        pageKey(events, s.number(0, 0, 0), s.number(1, 1, 1));
        return functionKey(events, tildeFunctionKey(s.number(0, 0, 0)), s.number(1, 1, 1),
                           s.number(1, 0, 1) - 1);
    }
    // F1, F2 and F4 with modifiers or event types: CSI 1;M P (CSI R is a cursor report).
    if (f == 'P' || f == 'Q' || f == 'S')
        return functionKey(events, f == 'S' ? 4 : f - 'P' + 1, s.number(1, 1, 1),
                           s.number(1, 0, 1) - 1);
    if (f == 'O' && s.numbers[0][0] < 0) emit(events, KeyAction::FocusOut);
}

const size_t INCOMPLETE = 0;

// Decodes the escape sequence at bytes[0] (an ESC); returns its length, or INCOMPLETE.
size_t escapeSequence(KeyDecoder& decoder, const char* bytes, size_t length,
                      std::vector<KeyEvent>& events) {
    if (length < 2) return INCOMPLETE;
    if (bytes[1] == 'O') { // SS3: cursor keys in application mode, keypad Enter
        if (length < 3) return INCOMPLETE;
        char f = bytes[2];
        if (f >= 'A' && f <= 'D') cursorKey(events, f, 0, 1);
        if (f == 'M') keyDown(events, ENTER, ENTER, false);
        if (f >= 'P' && f <= 'S') functionKey(events, f - 'P' + 1, 1);
        return 3;
    }
    if (bytes[1] != '[') { // Escape alone; what follows it is a key of its own
        commandKey(events, "Esc");
        return 1;
    }
    Sequence s;
    size_t i = 2;
    if (i < length && bytes[i] >= '<' && bytes[i] <= '?') s.prefix = bytes[i++];
    size_t parameters = i;
    while (i < length && bytes[i] >= 0x30 && bytes[i] <= 0x3f)
        i++;
    parseParameters(bytes + parameters, i - parameters, s);
    while (i < length && bytes[i] >= 0x20 && bytes[i] <= 0x2f)
        s.intermediate = bytes[i++];
    if (i == length) return length > LONGEST_SEQUENCE ? length : INCOMPLETE;
    if (bytes[i] < 0x40 || bytes[i] > 0x7e) return i; // broken off: drop what came so far
    s.final = bytes[i];
    controlSequence(decoder, events, s);
    return i + 1;
}

// Inside a bracketed paste: command characters become taps until the end mark.
size_t pasteBytes(KeyDecoder& decoder, const char* bytes, size_t length, bool complete,
                  std::vector<KeyEvent>& events) {
    size_t i = 0;
    while (i < length) {
        if (bytes[i] == ESC) {
            size_t n = 0;
            while (n < sizeof PASTE_END - 1 && i + n < length && bytes[i + n] == PASTE_END[n])
                n++;
            if (n == sizeof PASTE_END - 1) {
                decoder.inPaste = false;
                return i + n;
            }
            if (i + n == length && !complete) return i; // the end mark may be cut off
        }
        uint32_t buttons = systemCommandButton((unsigned char)bytes[i]);
        if (buttons) emit(events, KeyAction::Tap, buttons);
        i++;
    }
    return i;
}

} // namespace

std::string terminalKeyName(uint32_t c) {
    switch (c) {
    case (uint32_t)ESC: return "Esc";
    case TAB: return "Tab";
    case ENTER: return "Enter";
    case BACKSPACE: return "Backspace";
    case CURSOR_KEY + 'A': return "Up";
    case CURSOR_KEY + 'B': return "Down";
    case CURSOR_KEY + 'C': return "Right";
    case CURSOR_KEY + 'D': return "Left";
    }
    if (c >= 'A' && c <= 'Z') c += 32; // a letter is its key, with Shift or without
    if (c > ' ' && c < 0x7f) return std::string(1, (char)c);
    return "";
}

size_t decodeKeys(KeyDecoder& decoder, const char* bytes, size_t length, bool complete,
                  std::vector<KeyEvent>& events) {
    size_t i = 0;
    while (i < length) {
        if (decoder.inPaste) {
            size_t used = pasteBytes(decoder, bytes + i, length - i, complete, events);
            if (decoder.inPaste && i + used < length) return i + used; // cut-off end mark
            i += used;
            continue;
        }
        if (bytes[i] != ESC) {
            plainByte(events, (unsigned char)bytes[i++]);
            continue;
        }
        size_t used = escapeSequence(decoder, bytes + i, length - i, events);
        if (used == INCOMPLETE) {
            if (!complete) return i;
            if (length - i == 1) commandKey(events, "Esc");
            return length;
        }
        i += used;
    }
    return i;
}
