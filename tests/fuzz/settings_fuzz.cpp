// Any bytes as a settings file, with any changes of the window's entries: each bad line is named
// in one line (the file's words escaped and cut) and left out, and the file is written back with
// the changes and the bad lines made comments; then it reads back with no bad line, as the
// settings read with the changes the reader takes put over them, and each bad line is in it whole
// after its comment's words. A file with no bad line written with no change is the file as it
// was; any file written again is as it was written.
//
// The input: 12 bytes of changes, then the file's text. The first byte says which entries change
// (bit 0 the layout, 1 the scale, 2 the size, 3 the place, 4 fullscreen); then the layout, the
// scale (-128 to 127), the width and the height (-32768 to 32767), x and y (-65536 to 65534) and
// fullscreen, so that values the reader refuses come too.
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "hosts/window/settings.h"

namespace {

enum { CHANGES = 12 };

void check(bool ok) {
    if (!ok) abort();
}

int16_t halfWord(const uint8_t* bytes) {
    return (int16_t)(bytes[0] | bytes[1] << 8);
}

// The changes the bytes give, put over next; those the reader takes also over expected.
void change(const uint8_t* bytes, WindowSettings& next, WindowSettings& expected) {
    uint8_t which = bytes[0];
    WindowState& n = next.window;
    WindowState& e = expected.window;
    if (which & 1) {
        next.hasLayout = expected.hasLayout = true;
        n.layout = e.layout = (Layout)(bytes[1] % 3);
    }
    if (which & 2) {
        next.hasScale = true;
        n.scale = bytes[2] < 128 ? bytes[2] : bytes[2] - 256; // -128 to 127
        if (n.scale >= 1 && n.scale <= 16) {
            expected.hasScale = true;
            e.scale = n.scale;
        }
    }
    if (which & 4) {
        next.hasSize = true;
        n.width = halfWord(bytes + 3);
        n.height = halfWord(bytes + 5);
        if (n.width >= 1 && n.height >= 1) {
            expected.hasSize = true;
            e.width = n.width;
            e.height = n.height;
        }
    }
    if (which & 8) {
        next.hasPlace = n.placed = true;
        n.x = halfWord(bytes + 7) * 2;
        n.y = halfWord(bytes + 9) * 2;
        if (n.x >= -32768 && n.x <= 32767 && n.y >= -32768 && n.y <= 32767) {
            expected.hasPlace = e.placed = true;
            e.x = n.x;
            e.y = n.y;
        }
    }
    if (which & 16) {
        next.hasFullscreen = expected.hasFullscreen = true;
        n.fullscreen = e.fullscreen = bytes[11] & 1;
    }
}

// A bad line is named in one line: "line L: WHAT", with no control character, and short.
void checkBadLine(const std::string& text, const std::string& error) {
    check(error.compare(0, 5, "line ") == 0);
    long line = strtol(error.c_str() + 5, nullptr, 10);
    long lines = 1;
    for (char c : text)
        lines += c == '\n';
    check(line >= 1 && line <= lines);
    for (unsigned char c : error)
        check(c >= 0x20 && c != 0x7F);
    check(error.size() <= 80 + 60 * 4); // of a wrong word, 60 characters at most
}

// The file read from the disc: the same as parsed, or refused by its size.
void checkRead(const std::string& text, const SettingsFile& parsed) {
    static int fd = memfd_create("settings", 0);
    static std::string path = "/proc/self/fd/" + std::to_string(fd);
    check(ftruncate(fd, 0) == 0 && pwrite(fd, text.data(), text.size(), 0) == (ssize_t)text.size());
    SettingsFile file;
    std::string error;
    SettingsRead read = settingsRead(path, file, error);
    if (text.size() > SETTINGS_FILE_LIMIT) {
        check(read == SettingsRead::Bad && error == path + ": not a settings file (larger than " +
                                                        std::to_string(SETTINGS_FILE_LIMIT >> 10) +
                                                        " KiB)");
        return;
    }
    check(read == SettingsRead::Read && file.text == text && file.settings == parsed.settings &&
          file.bad.size() == parsed.bad.size());
}

// Each bad line is in the written text whole, after its comment's words.
void checkCommented(const SettingsFile& file, const std::string& written) {
    size_t from = 0;
    for (const SettingsBadLine& bad : file.bad) {
        std::string line = file.text.substr(bad.start, bad.end - bad.start);
        size_t at = written.find("# not read (" + bad.error + "): " + line, from);
        check(at != std::string::npos);
        from = at + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < CHANGES) return 0;
    std::string text((const char*)data + CHANGES, size - CHANGES);
    SettingsFile file;
    settingsParse(text, file);
    if (data[0] & 0x80) checkRead(text, file);
    check(file.text == text);
    for (const SettingsBadLine& bad : file.bad)
        checkBadLine(text, settingsBadLineText(bad));
    if (file.bad.empty()) check(settingsText(file, file.settings) == text);
    WindowSettings next = file.settings, expected = file.settings;
    change(data, next, expected);
    std::string written = settingsText(file, next);
    checkCommented(file, written);
    SettingsFile read;
    settingsParse(written, read);
    check(read.bad.empty());
    check(read.settings == expected);
    check(settingsText(read, next) == written);
    return 0;
}
