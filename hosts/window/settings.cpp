#include "hosts/window/settings.h"

#include <errno.h>
#include <fcntl.h>
#include <ini.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hosts/shared/user_files.h"
#include "hosts/shared/words.h"

namespace {

// The longest line inih takes whole, without its newline: its buffer holds the line, the newline
// and a NUL. A longer one would reach the handler in pieces, so it is refused.
enum : size_t { LINE_MAX_BYTES = INI_MAX_LINE - 2 };

// One reading of a text: inih's reader and handler both see it.
struct Reading {
    const std::string* text;
    size_t next = 0;  // where the next line starts
    int line = 0;     // the line inih has last read
    int stopLine = 0; // a line inih cannot take, where reading stops
    std::string stop; // why it cannot
    WindowSettings settings;
    int keyLines[KEYMAP_ENTRIES] = {}; // where the file gave each entry's keys
    int errorLine = 0;                 // the first line a handler found bad
    std::string error;
};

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

bool windowEntry(WindowSettings& s, const std::string& name, const char* value,
                 std::string& error) {
    WindowState& w = s.window;
    bool ok;
    if (name == "layout") {
        std::optional<Layout> layout = layoutNamed(value);
        if (layout) w.layout = *layout;
        ok = s.hasLayout = layout.has_value();
        if (!ok) error = "bad layout " + quotedWord(value) + " (stacked, side or single)";
        return ok;
    }
    if (name == "scale")
        ok = s.hasScale = readNumber(value, 1, 16, w.scale);
    else if (name == "width")
        ok = s.hasSize = readNumber(value, 1, 32767, w.width);
    else if (name == "height")
        ok = s.hasSize = readNumber(value, 1, 32767, w.height);
    else if (name == "x")
        ok = s.hasPlace = readNumber(value, -32768, 32767, w.x);
    else if (name == "y")
        ok = s.hasPlace = readNumber(value, -32768, 32767, w.y);
    else if (name == "fullscreen")
        ok = s.hasFullscreen = readYesNo(value, w.fullscreen);
    else {
        error = "unknown setting " + quotedWord(name) + " in [window]";
        return false;
    }
    if (!ok) error = "bad " + name + " " + quotedWord(value);
    w.placed = s.hasPlace;
    return ok;
}

bool keysEntry(Reading& r, const char* name, const char* value, std::string& error) {
    int entry = keymapEntry(name);
    if (entry < 0) {
        error = "unknown button or command " + quotedWord(name) + " in [keys]";
        return false;
    }
    if (!keymapParseKeys(entry, value, r.settings.keys.entries[entry], error)) {
        error = std::string(name) + ": " + error;
        return false;
    }
    r.settings.keysSet[entry] = true;
    r.keyLines[entry] = r.line;
    return true;
}

int handle(void* user, const char* section, const char* name, const char* value) {
    Reading& r = *(Reading*)user;
    std::string error;
    bool ok;
    if (!strcmp(section, "window"))
        ok = windowEntry(r.settings, name, value, error);
    else if (!strcmp(section, "keys"))
        ok = keysEntry(r, name, value, error);
    else {
        error = *section ? "unknown section " + quotedWord(section)
                         : quotedWord(name) + " outside [window] and [keys]";
        ok = false;
    }
    if (!ok && !r.errorLine) {
        r.errorLine = r.line;
        r.error = error;
    }
    return ok;
}

// Hands inih the text's next line whole; a line it could not take whole stops the reading.
char* readLine(char* copy, int size, void* stream) {
    Reading& r = *(Reading*)stream;
    const std::string& text = *r.text;
    if (r.next >= text.size() || r.stopLine) return nullptr;
    size_t newline = text.find('\n', r.next);
    size_t end = newline == std::string::npos ? text.size() : newline + 1;
    size_t length = end - r.next, bytes = newline == std::string::npos ? length : length - 1;
    r.line++;
    if (bytes > LINE_MAX_BYTES || length + 1 > (size_t)size) {
        r.stopLine = r.line;
        r.stop = "longer than " + std::to_string(LINE_MAX_BYTES) + " bytes";
        return nullptr;
    }
    if (memchr(text.data() + r.next, '\0', length)) {
        r.stopLine = r.line;
        r.stop = "not text (a NUL byte)";
        return nullptr;
    }
    memcpy(copy, text.data() + r.next, length);
    copy[length] = '\0';
    r.next = end;
    return copy;
}

// Checks that no key is given twice; the later line of the two is the bad one.
bool checkKeys(Reading& r, std::string& error) {
    int first, second;
    std::string key;
    if (!keymapConflict(r.settings.keys, first, second, key)) return true;
    int line = SDL_max(r.keyLines[first], r.keyLines[second]);
    error = "line " + std::to_string(line) + ": key '" + key + "' is both " +
            keymapEntryName(first) + " and " + keymapEntryName(second);
    return false;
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
            reason = "cannot make '" + folder + "': " + strerror(errno);
            return false;
        }
    }
    return true;
}

} // namespace

std::string settingsPath(void) {
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/pocketbf/pocketbf.ini";
    const char* home = getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/pocketbf/pocketbf.ini";
    return "";
}

SettingsRead settingsRead(const std::string& path, WindowSettings& settings, std::string& error) {
    settings = WindowSettings();
    std::string text, why;
    SettingsRead read = readBounded(path, text, why);
    if (read == SettingsRead::Bad) error = path + ": " + why;
    if (read != SettingsRead::Read) return read;
    Reading reading;
    reading.text = &text;
    int bad = ini_parse_stream(readLine, &reading, handle, &reading);
    std::string problem;
    if (bad > 0 && (!reading.stopLine || bad < reading.stopLine))
        problem =
            "line " + std::to_string(bad) + ": " +
            (bad == reading.errorLine ? reading.error : "not a 'name = value' or '[section]' line");
    else if (reading.stopLine)
        problem = "line " + std::to_string(reading.stopLine) + ": " + reading.stop;
    else if (bad < 0)
        problem = "out of memory";
    else if (checkKeys(reading, problem)) {
        settings = reading.settings;
        return SettingsRead::Read;
    }
    error = path + " " + problem;
    return SettingsRead::Bad;
}

std::string settingsText(const WindowSettings& s) {
    const char* layouts[] = {"stacked", "side", "single"};
    const WindowState& w = s.window;
    std::string text = "# pocketbf's window, kept between sessions (pocketbf --keys prints the "
                       "keys in force)\n[window]\n";
    if (s.hasLayout) text += std::string("layout = ") + layouts[(int)w.layout] + "\n";
    if (s.hasScale) text += "scale = " + std::to_string(w.scale) + "\n";
    if (s.hasSize)
        text +=
            "width = " + std::to_string(w.width) + "\nheight = " + std::to_string(w.height) + "\n";
    if (s.hasPlace) text += "x = " + std::to_string(w.x) + "\ny = " + std::to_string(w.y) + "\n";
    if (s.hasFullscreen)
        text += std::string("fullscreen = ") + (w.fullscreen ? "yes" : "no") + "\n";
    std::string keys;
    for (int entry = 0; entry < KEYMAP_ENTRIES; entry++)
        if (s.keysSet[entry])
            keys += std::string(keymapEntryName(entry)) + " = " +
                    keymapKeysText(s.keys.entries[entry]) + "\n";
    if (!keys.empty()) text += "[keys]\n" + keys;
    return text;
}

bool settingsWrite(const std::string& path, const WindowSettings& settings, std::string& reason) {
    if (!makeFolders(path, reason)) return false;
    std::string text = settingsText(settings);
    return userWriteFile(path, text.data(), text.size(), reason, 0600); // the user's alone
}
