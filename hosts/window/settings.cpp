#include "hosts/window/settings.h"

#include <errno.h>
#include <ini.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>

#include "hosts/shared/user_files.h"
#include "hosts/shared/words.h"

namespace {

// One reading of the file: inih's reader and handler both see it.
struct Reading {
    FILE* file;
    int line = 0;     // the line inih has last read
    int nextLine = 1; // the line the next read starts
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

char* readLine(char* text, int size, void* stream) {
    Reading& r = *(Reading*)stream;
    char* got = fgets(text, size, r.file);
    if (!got) return nullptr;
    r.line = r.nextLine;
    if (strchr(got, '\n')) r.nextLine++;
    return got;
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
    FILE* file = fopen(path.c_str(), "r");
    if (!file && errno == ENOENT) return SettingsRead::Missing;
    if (!file) {
        error = path + ": " + strerror(errno);
        return SettingsRead::Bad;
    }
    Reading reading;
    reading.file = file;
    int bad = ini_parse_stream(readLine, &reading, handle, &reading);
    bool failed = ferror(file);
    int readError = errno;
    fclose(file);
    std::string problem;
    if (failed)
        problem = std::string(": ") + strerror(readError);
    else if (bad > 0)
        problem =
            " line " + std::to_string(bad) + ": " +
            (bad == reading.errorLine ? reading.error : "not a 'name = value' or '[section]' line");
    else if (!checkKeys(reading, problem))
        problem = " " + problem;
    if (!problem.empty()) {
        error = path + problem;
        return SettingsRead::Bad;
    }
    settings = reading.settings;
    return SettingsRead::Read;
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
