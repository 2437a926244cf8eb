/*
 * Checks how terminal input bytes become key events: button presses, releases, host commands and
 * the terminal's answers to queries. One table pairs byte strings with the full list of events
 * expected. It is run twice, once with each string whole and once a byte at a time, so both ways
 * must agree. Further tests cover input cut off in the middle, where the caller keeps the bytes
 * decodeKeys did not consume and offers them again. The last test goes the other way, turning each
 * terminal key name of the key table into bytes and decoding those.
 */
#include <ctype.h>
#include <gtest/gtest.h>

#include <string>

#include "hosts/base/key_table.h"
#include "hosts/terminal/terminal_keys.h"
#include "platform/handheld.h"

namespace {

KeyEvent press(uint32_t buttons, uint32_t key) {
    return {KeyAction::Press, buttons, key, 0};
}
KeyEvent typed(uint32_t buttons, uint32_t key) {
    return {KeyAction::Typed, buttons, key, 0};
}
// Carries no buttons: a release is matched to its press by the key code alone, so both events must
// give the same code.
KeyEvent release(uint32_t key) {
    return {KeyAction::Release, 0, key, 0};
}
// Has no key code, so no later release can refer to it.
KeyEvent tap(uint32_t buttons) {
    return {KeyAction::Tap, buttons, 0, 0};
}
KeyEvent action(KeyAction a, int value = 0) {
    return {a, 0, 0, value};
}
// The command travels as a number in the value field, the same field that holds flags and mode
// states.
KeyEvent command(HostCommand c) {
    return {KeyAction::Command, 0, 0, (int)c};
}
// The command of the key the key table names so: the cases are about reading the keys, the table
// says what each means.
KeyEvent keyed(const char* name) {
    return command(defaultKeyCommand(KeyHost::Terminal, name));
}
// The mode's number takes the place of the key code and its state goes in the value: the answer
// 2026;2 becomes key 2026, value 2.
KeyEvent mode(uint32_t number, int state) {
    return {KeyAction::ModeReport, 0, number, state};
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<KeyEvent> events;
};

// A cursor key's code is CURSOR_KEY plus the final letter of its sequence, so ESC [ A and ESC O A
// give the same key.
const uint32_t UP = CURSOR_KEY + 'A', DOWN = CURSOR_KEY + 'B';

// Events are compared as whole lists, so input with no event beside it must produce nothing:
// Ctrl+A, a kitty repeat (1:2), a newline inside a paste. Kitty sends modifiers as 1 plus a bit
// mask: 65 is caps lock and 129 num lock, which still press, while 3 is alt, which does not. In
// 61:43;2u the shifted character 43 (+) chooses the button, but the event keeps key 61 so that the
// later release of 61 matches it.
const Case cases[] = {
    {"letters",
     "aszxqwmnTFGH",
     {press(KEY_A, 'a'), press(KEY_B, 's'), press(KEY_X, 'z'), press(KEY_Y, 'x'), press(KEY_L, 'q'),
      press(KEY_R, 'w'), press(KEY_START, 'm'), press(KEY_SELECT, 'n'), press(KEY_DUP, 'T'),
      press(KEY_DLEFT, 'F'), press(KEY_DDOWN, 'G'), press(KEY_DRIGHT, 'H')}},
    {"letters without a button", "bk1 ", {}},
    {"command characters",
     "+-><;[.]",
     {typed(KEY_A, '+'), typed(KEY_B, '-'), typed(KEY_X, '>'), typed(KEY_Y, '<'),
      typed(KEY_DUP, ';'), typed(KEY_DLEFT, '['), typed(KEY_DDOWN, '.'), typed(KEY_DRIGHT, ']')}},
    {"enter and backspace",
     "\r\n\x7f\b",
     {press(KEY_START, 13), press(KEY_START, 13), press(KEY_L, 127), press(KEY_L, 127)}},
    {"arrows",
     "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA",
     {press(KEY_CPAD_UP, UP), press(KEY_CPAD_DOWN, DOWN), press(KEY_CPAD_RIGHT, CURSOR_KEY + 'C'),
      press(KEY_CPAD_LEFT, CURSOR_KEY + 'D'), press(KEY_CPAD_UP, UP)}},
    {"shift arrow counts, ctrl arrow does not", "\x1b[1;2A\x1b[1;5B", {press(KEY_CPAD_UP, UP)}},
    {"control keys",
     "\x03\x1a\t\x0c\x01",
     {keyed("Ctrl+C"), keyed("Ctrl+Z"), keyed("Tab"), keyed("Ctrl+L")}},
    {"escape then a sequence", "\x1b\x1b[A", {keyed("Esc"), press(KEY_CPAD_UP, UP)}},
    {"escape then a letter",
     "\x1b"
     "a",
     {keyed("Esc"), press(KEY_A, 'a')}},
    {"other sequences and text are ignored", "\x1b[3~\x1b[2;5~\x1b[5n\xc3\xa9", {}},
    {"function keys in every form, and ?",
     "\x1bOP\x1bOQ\x1b[11~\x1b[1;2Q\x1b[13~\x1b[15~\x1b[19~\x1b[1;1:3P?",
     {keyed("F1"), keyed("F2"), keyed("F1"), keyed("F2"), keyed("F3"), keyed("F5"), keyed("F8"),
      keyed("?")}},
    {"pasted program",
     "\x1b[200~+a-\n\x1b]\x1b[201~x",
     {tap(KEY_A), tap(KEY_B), tap(KEY_DRIGHT), press(KEY_Y, 'x')}},
    {"kitty press, repeat and release",
     "\x1b[97u\x1b[97;1:2u\x1b[97;1:3u",
     {press(KEY_A, 97), release(97)}},
    {"kitty shifted key types its shifted character",
     "\x1b[61:43;2u\x1b[61;1:3u",
     {typed(KEY_A, 61), release(61)}},
    {"kitty lock modifiers do not matter, alt does",
     "\x1b[115;65u\x1b[115;129u\x1b[115;3u",
     {press(KEY_B, 115), press(KEY_B, 115)}},
    {"kitty special keys",
     "\x1b[13u\x1b[127u\x1b[27u\x1b[9u\x1b[57413u",
     {press(KEY_START, 13), press(KEY_L, 127), keyed("Esc"), keyed("Tab"), typed(KEY_A, 57413)}},
    {"kitty ctrl keys",
     "\x1b[99;5u\x1b[122;5u\x1b[97;5u\x1b[108;5u\x1b[115;5u\x1b[99;6u",
     {keyed("Ctrl+C"), keyed("Ctrl+Z"), keyed("Ctrl+L"), keyed("Ctrl+S"), keyed("Ctrl+Shift+C")}},
    {"page keys, plain and kitty",
     "\x1b[5~\x1b[6~\x1b[5;1:1~\x1b[5;1:3~",
     {keyed("PgUp"), keyed("PgDn"), keyed("PgUp")}},
    {"mouse reports type nothing", "\x1b[<64;10;5M\x1b[<65;10;5M\x1b[<0;3;4m", {}},
    {"kitty arrow press and release",
     "\x1b[1;1:1B\x1b[1;1:3B",
     {press(KEY_CPAD_DOWN, DOWN), release(DOWN)}},
    {"answers to the queries",
     "\x1b[?15u\x1b[?2026;2$y\x1b[?1007;1$y\x1b[?62;22c\x1b[O",
     {action(KeyAction::KittyFlags, 15), mode(2026, 2), mode(1007, 1),
      action(KeyAction::DeviceReady), action(KeyAction::FocusOut)}},
};

std::vector<KeyEvent> decodeWhole(const std::string& bytes) {
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    // The true says that no more input follows, so nothing may be left waiting and the count must
    // equal the size. EXPECT is used because ASSERT cannot return from a function with a result.
    EXPECT_EQ(decodeKeys(decoder, bytes.data(), bytes.size(), true, events), bytes.size());
    return events;
}

TEST(TerminalKeys, DecodesEachCase) {
    for (const Case& c : cases)
        EXPECT_EQ(decodeWhole(c.bytes), c.events) << c.name;
}

// Input comes in whatever pieces the terminal writes: a byte at a time decodes the same.
TEST(TerminalKeys, DecodesEachCaseOneByteAtATime) {
    for (const Case& c : cases) {
        // A new decoder for each case, since paste state lives in it and would carry over into the
        // next one.
        KeyDecoder decoder;
        std::vector<KeyEvent> events;
        std::string pending;
        for (char byte : c.bytes) {
            pending += byte;
            // Only the consumed bytes go; an unfinished sequence stays at the front and is offered
            // again with the next byte added.
            pending.erase(0, decodeKeys(decoder, pending.data(), pending.size(), false, events));
        }
        // Settles whatever still waits for more input; with nothing pending, this call must add no
        // event.
        pending.erase(0, decodeKeys(decoder, pending.data(), pending.size(), true, events));
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(pending, "") << c.name;
    }
}

TEST(TerminalKeys, LoneEscapeWaitsForWhatFollows) {
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    // The count is 1, not 2: the letter is taken, but the escape may begin a sequence and is left
    // to the caller.
    EXPECT_EQ(decodeKeys(decoder, "a\x1b", 2, false, events), 1u);
    EXPECT_EQ(events, std::vector<KeyEvent>{press(KEY_A, 'a')});
    events.clear();
    EXPECT_EQ(decodeKeys(decoder, "\x1b[1;", 4, false, events), 0u);
    // The same byte becomes the Esc key once the caller says that nothing follows.
    EXPECT_EQ(decodeKeys(decoder, "\x1b", 1, true, events), 1u);
    EXPECT_EQ(events, std::vector<KeyEvent>{keyed("Esc")});
}

TEST(TerminalKeys, PasteEndMarkCutOffStaysInPaste) {
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    std::string bytes = "\x1b[200~++\x1b[20";
    // The last four bytes could begin the end mark, so they are held back instead of being read as
    // pasted text.
    EXPECT_EQ(decodeKeys(decoder, bytes.data(), bytes.size(), false, events), bytes.size() - 4);
    EXPECT_TRUE(decoder.inPaste);
    // The held bytes come again from their escape, now with the rest of the mark; the letter after
    // it is an ordinary press, not a tap.
    EXPECT_EQ(decodeKeys(decoder, "\x1b[201~a", 7, false, events), 7u);
    EXPECT_FALSE(decoder.inPaste);
    EXPECT_EQ(events, (std::vector<KeyEvent>{tap(KEY_A), tap(KEY_A), press(KEY_A, 'a')}));
}

TEST(TerminalKeys, EndlessSequenceIsDropped) {
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    std::string bytes = "\x1b[" + std::string(100, '1');
    // Unlike the short unfinished sequence above, this one is consumed although more input may
    // follow, so a caller's buffer cannot grow without end.
    EXPECT_EQ(decodeKeys(decoder, bytes.data(), bytes.size(), false, events), bytes.size());
    EXPECT_TRUE(events.empty());
}

} // namespace

namespace {

// What a terminal sends for a key the key table names; "" for a name no terminal sends.
std::string bytesOf(const std::string& name) {
    const struct {
        const char* name;
        const char* bytes;
    } named[] = {
        {"Enter", "\r"},     {"Backspace", "\x7f"}, {"Tab", "\t"},       {"Esc", "\x1b"},
        {"Up", "\x1b[A"},    {"Down", "\x1b[B"},    {"Right", "\x1b[C"}, {"Left", "\x1b[D"},
        {"F1", "\x1bOP"},    {"F2", "\x1bOQ"},      {"F3", "\x1bOR"},    {"F4", "\x1bOS"},
        {"F5", "\x1b[15~"},  {"F6", "\x1b[17~"},    {"F7", "\x1b[18~"},  {"F8", "\x1b[19~"},
        {"F9", "\x1b[20~"},  {"F10", "\x1b[21~"},   {"F11", "\x1b[23~"}, {"F12", "\x1b[24~"},
        {"PgUp", "\x1b[5~"}, {"PgDn", "\x1b[6~"}};
    for (const auto& key : named)
        if (name == key.name) return key.bytes;
    if (name == "Shift+F6") return "\x1b[17;2~";
    if (name.size() == 1 && name[0] > ' ' && name[0] < 0x7f) return name;
    // A control character is its letter's code less 64: C is 67, so Ctrl+C is byte 3.
    if (name.size() == 6 && name.rfind("Ctrl+", 0) == 0 && isupper((unsigned char)name[5]))
        return std::string(1, (char)(name[5] - '@'));
    // The protocol names the key by its unshifted code, hence the lower case: Ctrl+Shift+C gives
    // 99;6u, where 6 is 1 plus shift (1) and ctrl (4).
    if (name.size() == 12 && name.rfind("Ctrl+Shift+", 0) == 0) // the kitty keyboard protocol's
        return "\x1b[" + std::to_string(tolower((unsigned char)name[11])) + ";6u";
    return "";
}

// Every terminal key of the key table is one the decoder reads, and gives its row's command or
// button: the table's terminal keys are the terminal's keys.
TEST(TerminalKeys, EveryKeyOfTheKeyTableGivesItsRow) {
    for (const KeyRow& row : keyRows())
        for (const std::string& name : keyList(row.terminal)) {
            std::string bytes = bytesOf(name);
            ASSERT_NE(bytes, "") << "the key table names a key no terminal sends: " << name;
            std::vector<KeyEvent> events = decodeWhole(bytes);
            // Must stop the test on failure, because events[0] is read below.
            ASSERT_EQ(events.size(), 1u) << name;
            // For a button only the action and button are compared, as the row gives no key code;
            // a command event is compared whole.
            if (row.button) {
                EXPECT_EQ(events[0].action, KeyAction::Press) << name;
                EXPECT_EQ(events[0].buttons, row.button) << name;
            } else {
                EXPECT_EQ(events[0], command(row.command)) << name;
            }
        }
}

} // namespace
