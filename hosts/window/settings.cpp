#include "hosts/window/settings.h"

#include <errno.h>
#include <fcntl.h>
#include <ini.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "hosts/base/user_files.h"
#include "hosts/base/words.h"

namespace {

enum { WINDOW_SECTION, KEYS_SECTION };

// The longest line inih takes whole, without its newline: its buffer holds the line, the newline
// and a NUL. A longer one would reach the handler in pieces, so it is refused, and a line written
// is never longer.
enum : size_t { LINE_MAX_BYTES = INI_MAX_LINE - 2 };

const char* const windowNames[SETTINGS_WINDOW_ENTRIES] = {"layout", "scale", "width",     "height",
                                                          "x",      "y",     "fullscreen"};
const char* const layoutNames[] = {"stacked", "side", "single"};

struct Range {
    long low, high;
};
// scale, width, height, x, y
const Range ranges[] = {{1, 16}, {1, 32767}, {1, 32767}, {-32768, 32767}, {-32768, 32767}};

bool inRange(int entry, int value) {
    const Range& range = ranges[entry - SETTINGS_SCALE];
    return value >= range.low && value <= range.high;
}

// A line that gave an entry's keys.
struct KeyGiven {
    int line;
    KeyBinding keys;
    SettingsValue value;
};

// One reading of a text: inih's reader and handler both see it.
struct Reading {
    const std::string* text;
    size_t next = 0;           // where the next line starts
    size_t lineStart = 0;      // where the line inih has last read starts
    const char* lineCopy = ""; // inih's copy of that line, which the handler's words point into
    int line = 0;              // the line inih has last read
    bool afterName = false;    // an indented line now goes on the last name's value
    int nameLine = 0;          // the line of that name
    SettingsFile file;
    int keyLines[KEYMAP_ENTRIES] = {};               // where the file gave each entry's keys
    std::vector<KeyGiven> keysGiven[KEYMAP_ENTRIES]; // each line that gave them, in order
};

// The line inih has last read is left out, for `error`.
void leaveOut(Reading& r, const std::string& error) {
    if (!r.file.bad.empty() && r.file.bad.back().line == r.line) return; // one word a line
    r.file.bad.push_back({r.line, r.lineStart, r.next, error});
}

bool readNumber(const char* text, long low, long high, int& value) {
    char* end;
    errno = 0;
    long number = strtol(text, &end, 10);
    if (!*text || *end || errno || number < low || number > high) return false;
    value = (int)number;
    return true;
}

bool readYesNo(const char* text, bool& value) {
    for (const char* yes : {"yes", "true", "on", "1"})
        if (!strcasecmp(text, yes)) return value = true;
    for (const char* no : {"no", "false", "off", "0"})
        if (!strcasecmp(text, no)) return !(value = false);
    return false;
}

int windowEntryNamed(const char* name) {
    for (int entry = 0; entry < SETTINGS_WINDOW_ENTRIES; entry++)
        if (!strcmp(name, windowNames[entry])) return entry;
    return -1;
}

int* windowNumber(WindowState& w, int entry) {
    int* numbers[] = {&w.scale, &w.width, &w.height, &w.x, &w.y};
    return numbers[entry - SETTINGS_SCALE];
}

int windowNumber(const WindowState& w, int entry) {
    const int numbers[] = {w.scale, w.width, w.height, w.x, w.y};
    return numbers[entry - SETTINGS_SCALE];
}

// Reads one [window] entry; the size and the place count once both their halves are read.
bool windowEntry(Reading& r, int entry, const char* value, std::string& error) {
    WindowSettings& s = r.file.settings;
    WindowState& w = s.window;
    bool ok;
    if (entry == SETTINGS_LAYOUT) {
        std::optional<Layout> layout = layoutNamed(value);
        if (layout) w.layout = *layout;
        if (layout) s.hasLayout = true; // a bad line after a good one leaves the good one
        if (!layout) error = "bad layout " + quotedWord(value) + " (stacked, side or single)";
        return layout.has_value();
    }
    if (entry == SETTINGS_FULLSCREEN) {
        bool fullscreen = false;
        ok = readYesNo(value, fullscreen);
        if (ok) s.hasFullscreen = true;
        if (ok) w.fullscreen = fullscreen;
    } else
        ok = readNumber(value, ranges[entry - SETTINGS_SCALE].low,
                        ranges[entry - SETTINGS_SCALE].high, *windowNumber(w, entry));
    if (!ok) error = std::string("bad ") + windowNames[entry] + " " + quotedWord(value);
    return ok;
}

bool keysEntry(Reading& r, int entry, const char* value, std::string& error) {
    if (!keymapParseKeys(entry, value, r.file.settings.keys.entries[entry], error)) {
        error = std::string(keymapEntryName(entry)) + ": " + error;
        return false;
    }
    r.file.settings.keysSet[entry] = true;
    r.keyLines[entry] = r.line;
    return true;
}

// Notes where the line inih has last read gives entry's value.
void noteValue(Reading& r, int entry, int section, const char* value) {
    SettingsValue& place = r.file.values[entry];
    place.lineStart = r.lineStart;
    place.lineEnd = r.next;
    r.file.sectionEnd[section] = r.next;
    // value lies in inih's copy of the line, which it cut up in place.
    uintptr_t start = (uintptr_t)r.lineCopy, at = (uintptr_t)value;
    size_t length = strlen(value), lineLength = r.next - r.lineStart;
    place.given = at >= start && at - start + length <= lineLength;
    if (!place.given) return; // then a change goes in a line of its own after this one
    place.at = r.lineStart + (at - start);
    place.length = length;
}

int handle(void* user, const char* section, const char* name, const char* value) {
    Reading& r = *(Reading*)user;
    std::string error;
    bool ok = false;
    if (!strcmp(section, "window")) {
        int entry = windowEntryNamed(name);
        if (entry < 0)
            error = "unknown setting " + quotedWord(name) + " in [window]";
        else if ((ok = windowEntry(r, entry, value, error)))
            noteValue(r, entry, WINDOW_SECTION, value);
    } else if (!strcmp(section, "keys")) {
        int entry = keymapEntry(name);
        if (entry < 0)
            error = "unknown button or command " + quotedWord(name) + " in [keys]";
        else if ((ok = keysEntry(r, entry, value, error))) {
            noteValue(r, SETTINGS_WINDOW_ENTRIES + entry, KEYS_SECTION, value);
            r.keysGiven[entry].push_back({r.line, r.file.settings.keys.entries[entry],
                                          r.file.values[SETTINGS_WINDOW_ENTRIES + entry]});
        }
    } else {
        error = *section ? "unknown section " + quotedWord(section)
                         : quotedWord(name) + " outside [window] and [keys]";
    }
    if (!ok) leaveOut(r, error);
    return 1; // the other lines count all the same
}

bool leftOut(const Reading& r, int line) {
    for (const SettingsBadLine& bad : r.file.bad)
        if (bad.line == line) return true;
    return false;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The blanks a line begins with.
size_t leadingBlanks(const char* line, size_t length) {
    size_t at = 0;
    while (at < length && isBlank(line[at]))
        at++;
    return at;
}

// Why inih would take the line for none (empty: it takes it): it takes a comment, a blank line, a
// [section], a name = value (or name: value), and an indented line that goes on the value of the
// name before it in its section.
std::string notTaken(Reading& r, const char* line, size_t length) {
    std::string none = "not a 'name = value' or '[section]' line";
    size_t at = leadingBlanks(line, length);
    if (at == length || line[at] == '\n' || line[at] == ';' || line[at] == '#') return "";
    if (line[at] == '[') {
        r.afterName = false;
        return memchr(line + at, ']', length - at) ? "" : none;
    }
    if (at > 0 && r.afterName) return leftOut(r, r.nameLine) ? "it goes on a line left out" : "";
    if (!memchr(line, '=', length) && !memchr(line, ':', length)) return none; // as a comment
    r.afterName = true;
    r.nameLine = r.line;
    return "";
}

bool isComment(const char* line, size_t length) {
    size_t at = leadingBlanks(line, length);
    return at < length && (line[at] == ';' || line[at] == '#');
}

// Hands inih the text's next line whole. A comment goes as an empty comment, whatever it holds; a
// line inih could not take whole, or would take for no line, goes as a blank one, left out.
char* readLine(char* copy, int size, void* stream) {
    Reading& r = *(Reading*)stream;
    const std::string& text = *r.text;
    if (r.next >= text.size()) return nullptr;
    size_t newline = text.find('\n', r.next);
    size_t end = newline == std::string::npos ? text.size() : newline + 1;
    size_t length = end - r.next, bytes = newline == std::string::npos ? length : length - 1;
    const char* line = text.data() + r.next;
    r.line++;
    r.lineStart = r.next;
    r.next = end;
    r.lineCopy = copy;
    bool comment = isComment(line, length);
    std::string why;
    if (comment)
        why = "";
    else if (bytes > LINE_MAX_BYTES || length + 1 > (size_t)size)
        why = "longer than " + std::to_string(LINE_MAX_BYTES) + " bytes";
    else if (memchr(line, '\0', length))
        why = "not text (a NUL byte)";
    else
        why = notTaken(r, line, length);
    if (comment || !why.empty()) {
        if (!why.empty()) leaveOut(r, why);
        strcpy(copy, "#\n");
        return copy;
    }
    // A section's line goes without the blanks before it: inih would take a line that begins
    // with a blank for more of the last value, where the reader here takes it for a section.
    size_t blanks = leadingBlanks(line, length);
    if (blanks < length && line[blanks] == '[') line += blanks, length -= blanks;
    memcpy(copy, line, length);
    copy[length] = '\0';
    return copy;
}

// A key given twice: the later line of the two is left out, its entry back to the keys an earlier
// line gave it (or its defaults), until no key is.
void checkKeys(Reading& r) {
    int first, second;
    std::string key;
    KeyMap defaults = keymapDefaults();
    while (keymapConflict(r.file.settings.keys, first, second, key)) {
        int entry = r.keyLines[first] > r.keyLines[second] ? first : second;
        std::vector<KeyGiven>& given = r.keysGiven[entry];
        if (given.empty()) return; // two defaults: never so
        const KeyGiven& bad = given.back();
        r.file.bad.push_back({bad.line, bad.value.lineStart, bad.value.lineEnd,
                              "key '" + key + "' is both " + keymapEntryName(first) + " and " +
                                  keymapEntryName(second)});
        given.pop_back();
        KeyGiven before =
            given.empty() ? KeyGiven{0, defaults.entries[entry], SettingsValue()} : given.back();
        r.file.settings.keys.entries[entry] = before.keys;
        r.file.settings.keysSet[entry] = !given.empty();
        r.keyLines[entry] = before.line;
        r.file.values[SETTINGS_WINDOW_ENTRIES + entry] = before.value;
    }
}

// A size or a place is one with both its halves; one alone is kept in the text but not used.
void completePairs(Reading& r) {
    WindowSettings& s = r.file.settings;
    auto given = [&](int entry) { return r.file.values[entry].lineEnd > 0; };
    s.hasScale = given(SETTINGS_SCALE);
    s.hasSize = given(SETTINGS_WIDTH) && given(SETTINGS_HEIGHT);
    s.hasPlace = given(SETTINGS_X) && given(SETTINGS_Y);
    WindowState defaults;
    if (!s.hasScale) s.window.scale = defaults.scale;
    if (!s.hasSize) s.window.width = s.window.height = 0;
    if (!s.hasPlace) s.window.x = s.window.y = 0;
    s.window.placed = s.hasPlace;
}

// Why a file of this mode is no settings file.
std::string notRegular(mode_t mode) {
    if (S_ISDIR(mode)) return strerror(EISDIR);
    if (S_ISFIFO(mode)) return "not a settings file (a FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "not a settings file (a device)";
    return "not a settings file (not a regular file)";
}

// Reads path whole when it is a regular file of at most SETTINGS_FILE_LIMIT bytes, so that nothing
// waits on a FIFO's writer or reads a device's endless stream.
SettingsRead readBounded(const std::string& path, std::string& text, std::string& why) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        int error = errno;
        if (error == ENOENT && lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            why = "a dangling symbolic link";
            return SettingsRead::Bad;
        }
        if (error == ENOENT) return SettingsRead::Missing;
        why = strerror(error);
        return SettingsRead::Bad;
    }
    if (!S_ISREG(info.st_mode)) {
        why = notRegular(info.st_mode);
        return SettingsRead::Bad;
    }
    // Non-blocking, should a FIFO have taken the file's place since.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = strerror(errno);
        return SettingsRead::Bad;
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        why = notRegular(info.st_mode);
        return SettingsRead::Bad;
    }
    text.resize(SETTINGS_FILE_LIMIT + 1); // one byte more tells a file too large
    size_t got = 0;
    int error = 0;
    while (got < text.size()) {
        ssize_t read = ::read(fd, &text[got], text.size() - got);
        if (read < 0 && errno == EINTR) continue; // a signal caught: its flag waits for the loop
        if (read < 0) error = errno;
        if (read <= 0) break;
        got += (size_t)read;
    }
    close(fd);
    text.resize(got);
    if (error) why = strerror(error);
    if (got > SETTINGS_FILE_LIMIT)
        why = "not a settings file (larger than " + std::to_string(SETTINGS_FILE_LIMIT >> 10) +
              " KiB)";
    if (why.empty()) return SettingsRead::Read;
    std::string().swap(text);
    return SettingsRead::Bad;
}

bool makeFolders(const std::string& path, std::string& reason) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            reason = "cannot make " + quotedName(folder) + ": " + strerror(errno);
            return false;
        }
    }
    return true;
}

std::string valueText(const WindowState& w, int entry) {
    if (entry == SETTINGS_LAYOUT) return layoutNames[(int)w.layout];
    if (entry == SETTINGS_FULLSCREEN) return w.fullscreen ? "yes" : "no";
    return std::to_string(windowNumber(w, entry));
}

// The [window] entries of next that differ from what the file says and that the reader takes.
std::vector<int> changedEntries(const WindowSettings& file, const WindowSettings& next) {
    const WindowState &f = file.window, &n = next.window;
    std::vector<int> changed;
    if (next.hasLayout && (!file.hasLayout || n.layout != f.layout))
        changed.push_back(SETTINGS_LAYOUT);
    if (next.hasScale && inRange(SETTINGS_SCALE, n.scale) && (!file.hasScale || n.scale != f.scale))
        changed.push_back(SETTINGS_SCALE);
    if (next.hasSize && inRange(SETTINGS_WIDTH, n.width) && inRange(SETTINGS_HEIGHT, n.height) &&
        (!file.hasSize || n.width != f.width || n.height != f.height)) {
        changed.push_back(SETTINGS_WIDTH);
        changed.push_back(SETTINGS_HEIGHT);
    }
    if (next.hasPlace && inRange(SETTINGS_X, n.x) && inRange(SETTINGS_Y, n.y) &&
        (!file.hasPlace || n.x != f.x || n.y != f.y)) {
        changed.push_back(SETTINGS_X);
        changed.push_back(SETTINGS_Y);
    }
    if (next.hasFullscreen && (!file.hasFullscreen || n.fullscreen != f.fullscreen))
        changed.push_back(SETTINGS_FULLSCREEN);
    return changed;
}

// A piece of the text replaced: [at, at + length) gives way to text.
struct Edit {
    size_t at, length;
    std::string text;
};

} // namespace

bool WindowSettings::operator==(const WindowSettings& other) const {
    if (hasLayout != other.hasLayout || hasScale != other.hasScale || hasSize != other.hasSize ||
        hasPlace != other.hasPlace || hasFullscreen != other.hasFullscreen ||
        !(window == other.window))
        return false;
    for (int entry = 0; entry < KEYMAP_ENTRIES; entry++)
        if (keysSet[entry] != other.keysSet[entry] ||
            keymapKeysText(keys.entries[entry]) != keymapKeysText(other.keys.entries[entry]))
            return false;
    return true;
}

std::string settingsPath(void) {
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/pocketbf/pocketbf.ini";
    const char* home = getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/pocketbf/pocketbf.ini";
    return "";
}

void settingsParse(const std::string& text, SettingsFile& file) {
    Reading reading;
    reading.text = &text;
    ini_parse_stream(readLine, &reading, handle, &reading); // every line is taken or left out
    checkKeys(reading);
    completePairs(reading);
    std::stable_sort(
        reading.file.bad.begin(), reading.file.bad.end(),
        [](const SettingsBadLine& a, const SettingsBadLine& b) { return a.line < b.line; });
    file = reading.file;
    file.text = text;
}

std::string settingsBadLineText(const SettingsBadLine& bad) {
    return "line " + std::to_string(bad.line) + ": " + bad.error;
}

SettingsRead settingsRead(const std::string& path, SettingsFile& file, std::string& error) {
    file = SettingsFile();
    std::string text, why;
    SettingsRead read = readBounded(path, text, why);
    if (read == SettingsRead::Bad) error = path + ": " + why;
    if (read == SettingsRead::Read) settingsParse(text, file);
    return read;
}

bool settingsLoad(const std::string& path, SettingsFile& file) {
    std::string error;
    if (settingsRead(path, file, error) == SettingsRead::Bad) {
        fprintf(stderr, "pocketbf: %s; using the default settings\n", error.c_str());
        return false;
    }
    for (const SettingsBadLine& bad : file.bad)
        fprintf(stderr, "pocketbf: %s %s; the line is left out\n", path.c_str(),
                settingsBadLineText(bad).c_str());
    return true;
}

std::string settingsText(const SettingsFile& file, const WindowSettings& next) {
    const std::string& text = file.text;
    std::vector<int> changed = changedEntries(file.settings, next);
    if (changed.empty() && file.bad.empty()) return text;
    size_t firstNewline = text.find('\n');
    std::string newline =
        firstNewline != std::string::npos && firstNewline > 0 && text[firstNewline - 1] == '\r'
            ? "\r\n"
            : "\n";
    // Lines put after a line that may be the last, with no newline.
    auto after = [&](size_t at, const std::string& lines) {
        return Edit{at, 0, (at > 0 && text[at - 1] != '\n' ? newline : "") + lines};
    };
    std::vector<Edit> edits;
    std::string added; // the entries that go at the end of the [window] section
    for (int entry : changed) {
        std::string value = valueText(next.window, entry);
        const SettingsValue& was = file.values[entry];
        size_t lineBytes = was.lineEnd - was.lineStart;
        if (lineBytes > 0 && text[was.lineEnd - 1] == '\n') lineBytes--;
        if (was.given && lineBytes - was.length + value.size() <= LINE_MAX_BYTES) {
            edits.push_back({was.at, was.length, value});
            continue;
        }
        std::string line = windowNames[entry];
        line += " = " + value;
        line += newline;
        if (was.lineEnd > 0)
            edits.push_back(after(was.lineEnd, line)); // its line stays whole: the later one counts
        else
            added += line;
    }
    if (!added.empty() && file.sectionEnd[WINDOW_SECTION] > 0)
        edits.push_back(after(file.sectionEnd[WINDOW_SECTION], added));
    else if (!added.empty() && text.empty())
        edits.push_back({0, 0,
                         "# pocketbf's window, kept between sessions (pocketbf --keys prints the "
                         "keys in force)" +
                             newline + "[window]" + newline + added});
    else if (!added.empty())
        edits.push_back(after(text.size(), "[window]" + newline + added));
    // After what goes in at the same place: entries added to a section come before the line.
    for (const SettingsBadLine& bad : file.bad)
        edits.push_back({bad.start, 0, "# not read (" + bad.error + "): "});
    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit& a, const Edit& b) { return a.at < b.at; });
    std::string out;
    size_t copied = 0;
    for (const Edit& edit : edits) {
        out.append(text, copied, edit.at - copied);
        out += edit.text;
        copied = edit.at + edit.length;
    }
    out.append(text, copied, std::string::npos);
    return out;
}

bool settingsWrite(const std::string& path, const std::string& text, std::string& reason) {
    std::string target = path;
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char* resolved = realpath(path.c_str(), nullptr);
        if (!resolved) {
            reason = errno == ENOENT ? "a dangling symbolic link" : strerror(errno);
            return false;
        }
        target = resolved;
        free(resolved);
    }
    if (!makeFolders(target, reason)) return false;
    mode_t mode = 0600; // the user's alone
    if (stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) mode = info.st_mode & 07777;
    return userWriteFile(target, text.data(), text.size(), reason, mode);
}
