// The window's key map and its settings file: what the file says is what the window uses, what
// it writes it reads back, and every bad line is named.
#include <gtest/gtest.h>

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "hosts/session/time_control.h"
#include "hosts/window/key_names.h"
#include "hosts/window/keymap.h"
#include "hosts/window/settings.h"
#include "hosts/window/settings_keeper.h"
#include "tests/window/default_keys.h"

namespace {

SDL_Keysym keysym(SDL_Scancode code, Uint16 mod = KMOD_NONE) {
    SDL_Keysym key = {};
    key.scancode = code;
    key.mod = mod;
    return key;
}

class Settings : public ::testing::Test {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/pocketbf-settings-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        path = dir + "/deeper/pocketbf/pocketbf.ini";
    }
    void TearDown() override {
        keymapUse(keymapDefaults());
        std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    void writeFile(const std::string& text) {
        std::string folders = "mkdir -p '" + dir + "/deeper/pocketbf'";
        ASSERT_EQ(system(folders.c_str()), 0);
        FILE* file = fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(fwrite(text.data(), 1, text.size(), file), text.size());
        fclose(file);
    }
    std::string dir, path;
};

TEST(KeyMap, DefaultsHoldEveryButtonAndCommand) {
    keymapUse(keymapDefaults());
    for (const DefaultKey& c : defaultKeys())
        EXPECT_EQ(keymapKey(c.key), c.button) << SDL_GetScancodeName(c.key);

    struct Command {
        SDL_Scancode key;
        Uint16 mod;
        HostCommand command;
    } commands[] = {
        {SDL_SCANCODE_ESCAPE, KMOD_NONE, HostCommand::Stop},
        {SDL_SCANCODE_V, KMOD_LCTRL, HostCommand::Paste},
        {SDL_SCANCODE_V, KMOD_NONE, HostCommand::None},
        {SDL_SCANCODE_V, KMOD_LCTRL | KMOD_LALT, HostCommand::None},
        {SDL_SCANCODE_F11, KMOD_NONE, HostCommand::Fullscreen},
        {SDL_SCANCODE_F12, KMOD_NONE, HostCommand::Screenshot},
        {SDL_SCANCODE_TAB, KMOD_NONE, HostCommand::Swap},
        {SDL_SCANCODE_F9, KMOD_NONE, HostCommand::Layout},
        {SDL_SCANCODE_EQUALS, KMOD_RCTRL, HostCommand::Bigger},
        {SDL_SCANCODE_EQUALS, KMOD_LCTRL | KMOD_LSHIFT,
         HostCommand::Bigger}, // Ctrl and the plus sign
        {SDL_SCANCODE_KP_PLUS, KMOD_LCTRL, HostCommand::Bigger},
        {SDL_SCANCODE_EQUALS, KMOD_NONE, HostCommand::None},
        {SDL_SCANCODE_MINUS, KMOD_LCTRL, HostCommand::Smaller},
        {SDL_SCANCODE_KP_MINUS, KMOD_LCTRL, HostCommand::Smaller},
    };
    for (const Command& c : commands)
        EXPECT_EQ(keymapHostKey(keysym(c.key, c.mod)), c.command)
            << SDL_GetScancodeName(c.key) << " mod " << c.mod;
}

// The names the key map reads without SDL are SDL's own, read in any case as SDL reads them.
TEST(KeyNames, AreTheNamesSdlGivesThePlaces) {
    int named = 0;
    for (int place = 0; place < SDL_NUM_SCANCODES; place++) {
        SDL_Scancode code = (SDL_Scancode)place;
        std::string name = SDL_GetScancodeName(code);
        EXPECT_EQ(keyNameOf(code), name) << place;
        if (name.empty()) continue;
        named++;
        std::string lower = name;
        for (char& c : lower)
            c = (char)tolower((unsigned char)c);
        EXPECT_EQ(keyNamePlace(name.c_str()), SDL_GetScancodeFromName(name.c_str())) << name;
        EXPECT_EQ(keyNamePlace(lower.c_str()), SDL_GetScancodeFromName(lower.c_str())) << lower;
    }
    EXPECT_GT(named, 200);
    EXPECT_EQ(keyNamePlace(""), SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(keyNamePlace("Nokey"), SDL_SCANCODE_UNKNOWN);
}

TEST(KeyMap, TextReadsBackAsTheSameMap) {
    KeyMap map = keymapDefaults();
    std::string error;
    ASSERT_TRUE(keymapParseKeys(keymapEntry("up"), "Semicolon, Comma, Keypad 8",
                                map.entries[keymapEntry("UP")], error))
        << error;
    ASSERT_TRUE(keymapParseKeys(keymapEntry("stop"), "ctrl+alt+End, Pause",
                                map.entries[keymapEntry("stop")], error))
        << error;
    std::string text = keymapText(map);
    EXPECT_NE(text.find("\nUP = Semicolon, Comma, Keypad 8\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nstop = Ctrl+Alt+End, Pause\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nbigger = Ctrl+=, Ctrl+Keypad +\n"), std::string::npos) << text;
    // Every line read back gives the entry it came from.
    size_t start = text.find('\n') + 1;
    for (int entry = 0; entry < KEYMAP_ENTRIES; entry++) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        size_t equals = line.find(" = ");
        ASSERT_EQ(keymapEntry(line.substr(0, equals).c_str()), entry) << line;
        KeyBinding binding;
        ASSERT_TRUE(keymapParseKeys(entry, line.c_str() + equals + 3, binding, error)) << line;
        EXPECT_EQ(keymapKeysText(binding), keymapKeysText(map.entries[entry])) << line;
        start = end + 1;
    }
}

// The status line names the keys in force for going on and for a step, wherever the map puts them.
TEST(KeyMap, TimeWordsNameTheKeysInForce) {
    struct Case {
        const char* pause;
        const char* step;
        const char* words;
    } cases[] = {
        {"F5", "F6", "F5 goes on, F6 steps"},
        {"P", "F6", "P goes on, F6 steps"},
        {"F5", "Space, End", "F5 goes on, Space, End steps"},
        {"Escape", "Ctrl+N", "Esc goes on, Ctrl+N steps"},
    };
    TimeControl paused;
    paused.paused = true;
    for (const Case& c : cases) {
        KeyMap map = keymapDefaults();
        std::string error;
        ASSERT_TRUE(keymapParseKeys(keymapEntry("pause"), c.pause,
                                    map.entries[keymapEntry("pause")], error))
            << error;
        ASSERT_TRUE(
            keymapParseKeys(keymapEntry("step"), c.step, map.entries[keymapEntry("step")], error))
            << error;
        DriverKeys keys = keymapStatusKeys(map);
        EXPECT_EQ(timeWords(paused, keys.goOn, keys.step), c.words);
    }
}

TEST(KeyMap, BadKeyListsSayWhatIsWrong) {
    struct Case {
        const char* entry;
        const char* keys;
        const char* error;
    } cases[] = {
        {"A", "Nokey", "unknown key 'Nokey'"},
        {"A", "J,", "a key name is missing"},
        {"A", "", "a key name is missing"},
        {"A", "Ctrl+J", "button A takes a key without Ctrl, Alt or Shift"},
        {"stop", "Ctrl+", "unknown key 'Ctrl+'"},
        {"L", "Q, W, E, R, T", "more than 4 keys"},
    };
    for (const Case& c : cases) {
        KeyBinding binding = {};
        std::string error;
        EXPECT_FALSE(keymapParseKeys(keymapEntry(c.entry), c.keys, binding, error)) << c.keys;
        EXPECT_EQ(error, c.error) << c.keys;
    }
}

// What text gives, parsed; the test fails where it has a bad line.
SettingsFile parsed(const std::string& text) {
    SettingsFile file;
    settingsParse(text, file);
    EXPECT_TRUE(file.bad.empty()) << settingsBadLineText(file.bad[0]) << "\n" << text;
    return file;
}

TEST_F(Settings, WrittenSettingsReadBack) {
    writeFile("[keys]\nA = J\n");
    SettingsFile file;
    std::string error, reason;
    ASSERT_EQ(settingsRead(path, file, error), SettingsRead::Read) << error;
    WindowSettings settings = file.settings;
    settings.hasLayout = settings.hasScale = settings.hasSize = settings.hasPlace = true;
    settings.hasFullscreen = true;
    settings.window = {Layout::Side, 3, 2160, 720, true, -40, 25, true};
    ASSERT_TRUE(settingsWrite(path, settingsText(file, settings), reason)) << reason;
    SettingsFile read;
    ASSERT_EQ(settingsRead(path, read, error), SettingsRead::Read) << error;
    EXPECT_TRUE(read.settings == settings) << read.text;
    EXPECT_TRUE(read.settings.window == settings.window);
    EXPECT_TRUE(read.settings.keysSet[0]);
    EXPECT_FALSE(read.settings.keysSet[1]);
    keymapUse(read.settings.keys);
    EXPECT_EQ(keymapKey(SDL_SCANCODE_J), (u32)KEY_A);
    EXPECT_EQ(keymapKey(SDL_SCANCODE_A), 0u);
    EXPECT_EQ(keymapKey(SDL_SCANCODE_S), (u32)KEY_B); // entries the file leaves out keep theirs
    // Nothing is left beside the file, which keeps its permissions.
    std::string count = "test $(ls -A '" + dir + "/deeper/pocketbf' | wc -l) -eq 1";
    EXPECT_EQ(system(count.c_str()), 0);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    // A new file holds every entry given, in order, under a comment that says what it is.
    EXPECT_EQ(settingsText(SettingsFile(), settings),
              "# pocketbf's window, kept between sessions (pocketbf --keys prints the keys in "
              "force)\n[window]\nlayout = side\nscale = 3\nwidth = 2160\nheight = 720\nx = -40\n"
              "y = 25\nfullscreen = yes\n");
}

// A file written back holds what it held, with only the changed values put in, and reads back as
// the settings written (or, where a value would be refused, as it read before).
TEST(SettingsText, KeepsTheFileAndPutsInOnlyTheChanges) {
    using Change = void (*)(WindowSettings&);
    Change side = [](WindowSettings& s) {
        s.hasLayout = true;
        s.window.layout = Layout::Side;
    };
    Change scale3 = [](WindowSettings& s) {
        s.hasScale = true;
        s.window.scale = 3;
    };
    Change size = [](WindowSettings& s) {
        s.hasSize = true;
        s.window.width = 1440;
        s.window.height = 488;
    };
    Change place = [](WindowSettings& s) {
        s.hasPlace = s.window.placed = true;
        s.window.x = -20;
        s.window.y = 30;
    };
    Change fullscreen = [](WindowSettings& s) { s.hasFullscreen = s.window.fullscreen = true; };
    struct Case {
        std::string text;
        Change change;
        std::string written;
        bool refused = false; // the change is a value the reader refuses: nothing is written
    } cases[] = {
        // A width alone is kept as it is and never completed with a height of 0.
        {"[window]\nwidth = 900\n", side, "[window]\nwidth = 900\nlayout = side\n"},
        {"[window]\nwidth = 900\n", size, "[window]\nwidth = 1440\nheight = 488\n"},
        {"[window]\nx = 5\n", place, "[window]\nx = -20\ny = 30\n"},
        // Comments, blank lines and the keys stay; a value is replaced where it stands.
        {"; mine\n[window]\nscale = 2   ; big\n\n[keys]\nA = J ; left hand\n", scale3,
         "; mine\n[window]\nscale = 3   ; big\n\n[keys]\nA = J ; left hand\n"},
        {"[window]\nlayout : single\n", side, "[window]\nlayout : side\n"},
        {"[window]\nlayout = single\nfullscreen = off ; not in the way\n", fullscreen,
         "[window]\nlayout = single\nfullscreen = yes ; not in the way\n"},
        // An entry the file lacks goes at the end of its section, or of the file in a new one.
        {"[window]\nlayout = side\n; the keys\n[keys]\nA = J\n", scale3,
         "[window]\nlayout = side\nscale = 3\n; the keys\n[keys]\nA = J\n"},
        {"[keys]\nA = J", fullscreen, "[keys]\nA = J\n[window]\nfullscreen = yes\n"},
        {"", side,
         "# pocketbf's window, kept between sessions (pocketbf --keys prints the keys in "
         "force)\n[window]\nlayout = side\n"},
        {"[window]\r\nscale = 2\r\n", place, "[window]\r\nscale = 2\r\nx = -20\r\ny = 30\r\n"},
        // The value that counts is the last one given, here on a line that goes on another.
        {"[window]\nscale = 2\nscale = 4\n", scale3, "[window]\nscale = 2\nscale = 3\n"},
        {"[window]\nscale = 2\n  4\n[keys]\nA = J\n", scale3,
         "[window]\nscale = 2\n  3\n[keys]\nA = J\n"},
        // A value that is not changed keeps its spelling.
        {"[window]\nscale = 03\nfullscreen = true\n",
         [](WindowSettings& s) { s.window.scale = 3, s.window.fullscreen = true; },
         "[window]\nscale = 03\nfullscreen = true\n"},
        // A line that would grow too long for the reader stays, and the change goes after it.
        {"[window]\nlayout = side ;" + std::string(181, 'x') + "\n",
         [](WindowSettings& s) { s.window.layout = Layout::Stacked; },
         "[window]\nlayout = side ;" + std::string(181, 'x') + "\nlayout = stacked\n"},
        {"[window]\nlayout = side ;" + std::string(180, 'x') + "\n",
         [](WindowSettings& s) { s.window.layout = Layout::Stacked; },
         "[window]\nlayout = stacked ;" + std::string(180, 'x') + "\n"},
        // Values the reader would refuse are not written.
        {"[window]\nwidth = 900\n",
         [](WindowSettings& s) { s.hasSize = true, s.window.width = 900, s.window.height = 0; },
         "[window]\nwidth = 900\n", true},
        {"[window]\nscale = 3\n", [](WindowSettings& s) { s.window.scale = 17; },
         "[window]\nscale = 3\n", true},
        {"", [](WindowSettings& s) { s.hasPlace = true, s.window.x = 40000; }, "", true},
    };
    for (const Case& c : cases) {
        SettingsFile file = parsed(c.text);
        WindowSettings next = file.settings;
        c.change(next);
        std::string written = settingsText(file, next);
        EXPECT_EQ(written, c.written) << c.text;
        SettingsFile read = parsed(written);
        EXPECT_TRUE(read.settings == (c.refused ? file.settings : next)) << written;
        EXPECT_EQ(settingsText(read, next), written) << "written twice: " << written;
    }
}

// What the window keeps of a session: only what the user changed, over the file.
TEST(SettingsText, TheSessionWritesOnlyWhatTheUserChanged) {
    WindowState opened; // stacked at scale 2: 800 by 976
    opened.width = 800;
    opened.height = 976;
    WindowState side = opened; // F9
    side.layout = Layout::Side;
    side.width = 1440;
    side.height = 488;
    WindowState held = opened; // F9 where the window manager keeps the window's size
    held.layout = Layout::Side;
    WindowState smaller = opened; // Ctrl+Minus
    smaller.scale = 1;
    smaller.width = 400;
    smaller.height = 488;
    WindowState moved = opened;
    moved.placed = true;
    moved.x = 100;
    moved.y = 50;
    struct Case {
        const char* text;
        WindowState now;
        const char* written;
    } cases[] = {
        {"[window]\nwidth = 900\n", held, "[window]\nwidth = 900\nlayout = side\n"},
        {"[window]\nwidth = 900\n", side, "[window]\nwidth = 1440\nlayout = side\nheight = 488\n"},
        // The scale the window opened at on a display too small for the file's is no change.
        {"[window]\nscale = 3 ; on the big screen\n", side,
         "[window]\nscale = 3 ; on the big screen\nlayout = side\nwidth = 1440\nheight = 488\n"},
        {"[window]\nscale = 3\n", smaller, "[window]\nscale = 1\nwidth = 400\nheight = 488\n"},
        {"# mine\n[window]\nx = 7\ny = 8\n", moved, "# mine\n[window]\nx = 100\ny = 50\n"},
        {"# what the command line chose and the user left alone\n", opened,
         "# what the command line chose and the user left alone\n"},
    };
    for (const Case& c : cases) {
        SettingsFile file = parsed(c.text);
        EXPECT_EQ(settingsText(file, keeperChanges(file.settings, opened, c.now)), c.written)
            << c.text;
    }
}

TEST_F(Settings, AFileWithOnlySomeEntries) {
    writeFile("; a comment\n[window]\nlayout = single\nwidth = 900\ny = 4\n\n[keys]\nswap = Space\n"
              "# another\nB = Tab\n");
    SettingsFile file;
    std::string error;
    ASSERT_EQ(settingsRead(path, file, error), SettingsRead::Read) << error;
    const WindowSettings& read = file.settings;
    EXPECT_TRUE(read.hasLayout);
    EXPECT_EQ(read.window.layout, Layout::Single);
    // A width with no height is no size, a y with no x no place.
    EXPECT_FALSE(read.hasScale || read.hasSize || read.hasPlace || read.hasFullscreen);
    EXPECT_TRUE(read.window.width == 0 && read.window.height == 0 && !read.window.placed);
    keymapUse(read.keys);
    EXPECT_EQ(keymapKey(SDL_SCANCODE_TAB), (u32)KEY_B); // Tab left swap for Space: no clash
    EXPECT_EQ(keymapHostKey(keysym(SDL_SCANCODE_SPACE)), HostCommand::Swap);
}

// A bad line is named and left out; the other lines count (here a size after it), and the file
// written back keeps the line as a comment that says what is wrong, which reads back with nothing
// bad and the same settings.
TEST_F(Settings, ABadLineIsNamedLeftOutAndKeptAsAComment) {
    std::string longLine(199, 'x');
    struct Case {
        std::string text;
        const char* error; // after the path
    } cases[] = {
        {"[window]\nlayout = sideways\n",
         " line 2: bad layout 'sideways' (stacked, side or single)"},
        {"[window]\nscale = 17\n", " line 2: bad scale '17'"},
        {"[window]\nscale = 2x\n", " line 2: bad scale '2x'"},
        {"[window]\n\nwidth = -5\n", " line 3: bad width '-5'"},
        {"[window]\nfullscreen = maybe\n", " line 2: bad fullscreen 'maybe'"},
        {"[window]\nzoom = 2\n", " line 2: unknown setting 'zoom' in [window]"},
        {"scale = 2\n", " line 1: 'scale' outside [window] and [keys]"},
        {"[colours]\nink = red\n", " line 2: unknown section 'colours'"},
        {"[window]\nscale 2\n", " line 2: not a 'name = value' or '[section]' line"},
        {"[window\n", " line 1: not a 'name = value' or '[section]' line"},
        {"[keys]\nJUMP = J\n", " line 2: unknown button or command 'JUMP' in [keys]"},
        {"[keys]\nA = Nokey\n", " line 2: A: unknown key 'Nokey'"},
        {"[keys]\nA = S\n", " line 2: key 'S' is both A and B"},
        {"[keys]\nfullscreen = F9\n\n", " line 2: key 'F9' is both fullscreen and layout"},
        // A swap is no clash, nor a button under a command's key with Ctrl (Ctrl+S keeps the
        // code, S alone is B); under a command's key with Shift alone it is.
        {"[keys]\nA = S\nB = A\nX = V\ncopy = Shift+V\n",
         " line 5: key 'Shift+V' is both X and copy"},
        {"[window]\nlayout = side\nbad\nscale = 0\n",
         " line 3: not a 'name = value' or '[section]' line"},
        // The file's words are quoted as every message quotes them: escaped, and cut.
        {"[window]\nlayout = \x1b]0;PWNED\a\x1b[2J\n",
         " line 2: bad layout '\\x1b]0;PWNED\\x07\\x1b[2J' (stacked, side or single)"},
        {"[window]\nscale = " + std::string(70, '9') + "\n",
         " line 2: bad scale '999999999999999999999999999999999999999999999999999999999999...'"},
        {"[keys]\nA = J, \x9b"
         "2J\n",
         " line 2: A: unknown key '\\x9b2J'"},
        {"[window]\n\x1b[2J = 1\n", " line 2: unknown setting '\\x1b[2J' in [window]"},
        {"[\r]\nA = J\n", " line 2: unknown section '\\r'"},
        // What inih could not take whole.
        {std::string("[window]\nscale = 2\0"
                     "3\n",
                     21),
         " line 2: not text (a NUL byte)"},
        {"[window]\nx" + longLine + "\nscale = 99\n", " line 2: longer than 198 bytes"},
    };
    for (const Case& c : cases) {
        std::string text = c.text + "\n[window]\nwidth = 200\nheight = 100\n";
        writeFile(text);
        SettingsFile read;
        std::string error;
        ASSERT_EQ(settingsRead(path, read, error), SettingsRead::Read) << c.text;
        ASSERT_FALSE(read.bad.empty()) << c.text;
        EXPECT_EQ(path + " " + settingsBadLineText(read.bad[0]), path + c.error) << c.text;
        EXPECT_TRUE(read.settings.hasSize && read.settings.window.width == 200) << c.text;
        const SettingsBadLine& bad = read.bad[0];
        std::string written = settingsText(read, read.settings);
        std::string comment = "# not read (" + bad.error + "): ";
        EXPECT_EQ(written.compare(bad.start, comment.size(), comment), 0) << written;
        EXPECT_EQ(written.substr(bad.start + comment.size(), bad.end - bad.start),
                  text.substr(bad.start, bad.end - bad.start));
        SettingsFile again;
        settingsParse(written, again);
        EXPECT_TRUE(again.bad.empty()) << written;
        EXPECT_TRUE(again.settings == read.settings) << written;
    }
}

// What is no settings file is refused at once, before a byte of it is parsed: nothing blocks on a
// FIFO or reads a device without end.
TEST_F(Settings, WhatIsNoSettingsFileIsRefusedAtOnce) {
    std::string folder = dir + "/deeper/pocketbf";
    ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
    std::string large = "[window]\n" + std::string(SETTINGS_FILE_LIMIT, ';') + "\n";
    struct Case {
        std::string make; // the shell's commands that put it in path's place
        std::string error;
    } cases[] = {
        {"mkfifo '" + path + "'", ": not a settings file (a FIFO)"},
        {"ln -s /dev/zero '" + path + "'", ": not a settings file (a device)"},
        {"ln -s /dev/urandom '" + path + "'", ": not a settings file (a device)"},
        {"head -c " + std::to_string(SETTINGS_FILE_LIMIT + 1) + " /dev/zero >'" + path + "'",
         ": not a settings file (larger than 16 KiB)"},
        {"mkdir '" + path + "'", ": Is a directory"},
        {"ln -s nowhere '" + path + "'", ": a dangling symbolic link"},
        {"touch '" + path + "'; chmod 0 '" + path + "'", ": Permission denied"},
    };
    alarm(10); // a read that blocks ends the test
    for (const Case& c : cases) {
        ASSERT_EQ(system(("rm -rf '" + path + "'; " + c.make).c_str()), 0) << c.make;
        if (c.error == ": Permission denied" && geteuid() == 0) continue; // root reads it
        SettingsFile read;
        std::string error;
        EXPECT_EQ(settingsRead(path, read, error), SettingsRead::Bad) << c.make;
        EXPECT_EQ(error, path + c.error) << c.make;
    }
    alarm(0);
    // The largest file taken.
    ASSERT_EQ(system(("rm -rf '" + path + "'").c_str()), 0);
    std::string largest = "[window]\nscale = 3\n";
    while (largest.size() < SETTINGS_FILE_LIMIT)
        largest += std::string(SDL_min(SETTINGS_FILE_LIMIT - largest.size() - 1, 99), ';') + "\n";
    writeFile(largest);
    SettingsFile read;
    std::string error;
    ASSERT_EQ(settingsRead(path, read, error), SettingsRead::Read) << error;
    EXPECT_TRUE(read.settings.hasScale);
    EXPECT_EQ(read.text, largest);
}

TEST_F(Settings, MissingUnreadableAndUnwritable) {
    SettingsFile read;
    std::string error, reason;
    EXPECT_EQ(settingsRead(path, read, error), SettingsRead::Missing);
    // A new file, and the folders it goes in, are made; the file is the user's alone.
    ASSERT_TRUE(settingsWrite(path, "[window]\n", reason)) << reason;
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::string folder = dir + "/deeper/pocketbf/pocketbf.ini";
    ASSERT_EQ(system(("rm '" + path + "'; mkdir -p '" + folder + "'").c_str()), 0);
    EXPECT_EQ(settingsRead(path, read, error), SettingsRead::Bad);
    EXPECT_EQ(error, path + ": Is a directory");
    EXPECT_FALSE(settingsWrite(path, "[window]\n", reason));
    EXPECT_EQ(reason, "Is a directory");
    EXPECT_FALSE(settingsWrite("/dev/null/pocketbf/pocketbf.ini", "[window]\n", reason));
    EXPECT_EQ(reason, "cannot make '/dev/null/pocketbf': Not a directory");
    ASSERT_EQ(system(("rmdir '" + folder + "'; ln -s nowhere '" + path + "'").c_str()), 0);
    EXPECT_FALSE(settingsWrite(path, "[window]\n", reason));
    EXPECT_EQ(reason, "a dangling symbolic link");
}

// A settings file that is a link stays one: the file it leads to is rewritten, with its
// permissions.
TEST_F(Settings, ALinkIsFollowed) {
    std::string folder = dir + "/deeper/pocketbf", real = dir + "/dotfiles/pocketbf.ini";
    ASSERT_EQ(system(("mkdir -p '" + folder + "' '" + dir + "/dotfiles' && echo '[window]' >'" +
                      real + "' && chmod 640 '" + real + "' && ln -s " +
                      "../../dotfiles/pocketbf.ini '" + path + "'")
                         .c_str()),
              0);
    std::string reason;
    ASSERT_TRUE(settingsWrite(path, "[window]\nscale = 4\n", reason)) << reason;
    struct stat info;
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    SettingsFile read;
    std::string error;
    ASSERT_EQ(settingsRead(path, read, error), SettingsRead::Read) << error;
    EXPECT_EQ(read.text, "[window]\nscale = 4\n");
    std::string count = "test $(ls -A '" + dir + "/dotfiles' | wc -l) -eq 1";
    EXPECT_EQ(system(count.c_str()), 0);
}

TEST(SettingsPath, XdgConfigHomeThenHome) {
    struct Case {
        const char* config;
        const char* home;
        const char* path;
    } cases[] = {
        {"/x/config", "/home/u", "/x/config/pocketbf/pocketbf.ini"},
        {nullptr, "/home/u", "/home/u/.config/pocketbf/pocketbf.ini"},
        {"relative", "/home/u", "/home/u/.config/pocketbf/pocketbf.ini"},
        {"", "/home/u", "/home/u/.config/pocketbf/pocketbf.ini"},
        {nullptr, nullptr, ""},
    };
    const char* config = getenv("XDG_CONFIG_HOME");
    const char* home = getenv("HOME");
    std::string savedConfig = config ? config : "", savedHome = home ? home : "";
    for (const Case& c : cases) {
        c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(settingsPath(), c.path);
    }
    config ? setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    home ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

} // namespace
