// What the window keeps from one session to the next, in $XDG_CONFIG_HOME/pocketbf/pocketbf.ini
// (~/.config/pocketbf/pocketbf.ini where XDG_CONFIG_HOME is not set):
//
//   [window]
//   layout = stacked          ; stacked, side or single
//   scale = 2                 ; 1 to 16
//   width = 800               ; the window's size and place, out of fullscreen
//   height = 960
//   x = 400
//   y = 120
//   fullscreen = no           ; yes or no
//   [keys]
//   A = A                     ; any button or command: its keys, as pocketbf --keys prints them
//   START = M, Return
//
// Every entry may be left out; a size counts only with both its width and height, a place only
// with both x and y. The file is read with inih, from at most SETTINGS_FILE_LIMIT bytes of a
// regular file. It is written back as it was read with only the window's changed entries put in:
// a changed value replaces the old one in its line (the comment after it stays), an entry the file
// lacks goes at the end of its section (the section at the end of the file where there is none),
// and every other line stays as it was.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

#include "hosts/window/keymap.h"
#include "hosts/window/presenter.h"

enum : size_t { SETTINGS_FILE_LIMIT = (size_t)16 << 10 };

struct WindowSettings {
    bool hasLayout = false, hasScale = false, hasSize = false, hasPlace = false;
    bool hasFullscreen = false;
    WindowState window; // the entries the file does not give hold the defaults
    KeyMap keys = keymapDefaults();
    bool keysSet[KEYMAP_ENTRIES] = {}; // the entries the file gives (the others are defaults)

    // The same entries given, with the same values.
    bool operator==(const WindowSettings& other) const;
};

// The [window] entries, in the order a new file has them; the keys' entries follow them.
enum SettingsEntry {
    SETTINGS_LAYOUT,
    SETTINGS_SCALE,
    SETTINGS_WIDTH,
    SETTINGS_HEIGHT,
    SETTINGS_X,
    SETTINGS_Y,
    SETTINGS_FULLSCREEN,
    SETTINGS_WINDOW_ENTRIES,
    SETTINGS_ENTRIES = SETTINGS_WINDOW_ENTRIES + KEYMAP_ENTRIES,
};

// Where the text gives an entry the last time: the line (lineEnd is 0 where the text does not
// give it), and the value in it.
struct SettingsValue {
    size_t lineStart = 0, lineEnd = 0; // lineEnd is past the line's newline, if it has one
    bool given = false;                // at and length hold where the value lies
    size_t at = 0, length = 0;         // without the blanks and the comment around it
};

// A line the reader left out, and why ("bad scale '0'").
struct SettingsBadLine {
    int line;
    size_t start, end; // in the text; end is past the line's newline, if it has one
    std::string error;
};

// A settings file as read: its text, what it says, where it says it, and the lines left out.
struct SettingsFile {
    std::string text;
    WindowSettings settings;
    std::vector<SettingsBadLine> bad;
    SettingsValue values[SETTINGS_ENTRIES];
    // Past the last line of an entry of [window] and of [keys]; 0 where the text gives none.
    size_t sectionEnd[2] = {};
};

// The settings file's path; empty when neither XDG_CONFIG_HOME nor HOME says where it goes.
std::string settingsPath(void);

enum class SettingsRead { Read, Missing, Bad };

// Reads path into file. A FIFO, a device or a file larger than SETTINGS_FILE_LIMIT is refused
// before anything of it is parsed (a FIFO or a device before it is opened). Bad: error holds
// "PATH: WHAT", and file is an empty text with the defaults. A file read may have bad lines
// (settingsParse).
SettingsRead settingsRead(const std::string& path, SettingsFile& file, std::string& error);

// Parses text as a settings file. A bad line (a bad value, an unknown name, a key given twice, a
// line that is not text or longer than the reader takes) is left out, noted in file.bad with what
// is wrong, the file's words quoted as messages quote them; the other lines count. A comment line
// counts as one whatever it holds.
void settingsParse(const std::string& text, SettingsFile& file);

// "line L: WHAT" for a bad line.
std::string settingsBadLineText(const SettingsBadLine& bad);

// Reads path into file as the window reads it: a file that cannot be read is one line on standard
// error and leaves the defaults (false), each bad line is one line there and left out.
bool settingsLoad(const std::string& path, SettingsFile& file);

// The file's text with next's [window] entries put in where they differ from what the file says,
// as the comment at the top tells, and each bad line made a comment that says what is wrong with
// it ("# not read (bad scale '0'): scale = 0"), so that nothing the user wrote is lost; the keys
// stay as the file gives them. A value the reader would refuse (a scale of 0, a size with no
// height) is not put in. With nothing to put in and no bad line, the text as it was; into an
// empty text, a new file.
std::string settingsText(const SettingsFile& file, const WindowSettings& next);

// Writes text to path whole (through a new file put in its place, with the permissions of the one
// it replaces), making its folder where missing. A symbolic link is followed: the file it leads to
// is the one replaced. False, with the reason, when it cannot.
bool settingsWrite(const std::string& path, const std::string& text, std::string& reason);
