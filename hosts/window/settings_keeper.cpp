#include "hosts/window/settings_keeper.h"

#include <stdio.h>

#include "hosts/window/pacer.h"
#include "hosts/window/settings.h"

namespace {

std::string path;
WindowSettings fromFile; // as read (the defaults when the file is missing or bad)
WindowSettings written;  // what the file holds now
bool mayWrite = false;   // false without a path, after a bad file or a failed write
WindowState opened, lastSeen;
int64_t changedAt = 0;

// The file's settings with what the user changed in this session put over them.
WindowSettings merged(const WindowState& now) {
    WindowSettings kept = fromFile;
    WindowState& w = kept.window;
    if (now.layout != opened.layout) {
        kept.hasLayout = true;
        w.layout = now.layout;
    }
    if (now.scale != opened.scale || now.width != opened.width || now.height != opened.height) {
        kept.hasScale = kept.hasSize = true;
        w.scale = now.scale;
        w.width = now.width;
        w.height = now.height;
    }
    if (now.x != opened.x || now.y != opened.y) {
        kept.hasPlace = true;
        w.x = now.x;
        w.y = now.y;
    }
    if (now.fullscreen != opened.fullscreen) {
        kept.hasFullscreen = true;
        w.fullscreen = now.fullscreen;
    }
    return kept;
}

// Reads the file into fromFile; a bad one is reported and leaves the defaults.
void readFile(void) {
    fromFile = WindowSettings();
    path = settingsPath();
    mayWrite = !path.empty();
    if (path.empty()) return;
    std::string error;
    if (settingsRead(path, fromFile, error) != SettingsRead::Bad) return;
    fprintf(stderr, "pocketbf: %s; using the default settings\n", error.c_str());
    mayWrite = false;
}

} // namespace

WindowState keeperStart(const SessionSettings& session) {
    readFile();
    written = fromFile;
    keymapUse(fromFile.keys);
    const WindowState& file = fromFile.window;
    WindowState wanted;
    wanted.layout = session.layout.value_or(file.layout);
    wanted.scale = session.scale ? session.scale : fromFile.hasScale ? file.scale : 2;
    // A kept size belongs to the layout it was kept with, and a scale asked for sets the size.
    if (fromFile.hasSize && !session.scale && wanted.layout == file.layout) {
        wanted.width = file.width;
        wanted.height = file.height;
    }
    wanted.placed = fromFile.hasPlace;
    wanted.x = file.x;
    wanted.y = file.y;
    wanted.fullscreen = fromFile.hasFullscreen && file.fullscreen;
    return wanted;
}

void keeperOpened(const WindowState& state) {
    opened = lastSeen = state;
}

void keeperUpdate(int64_t time, bool now) {
    if (!mayWrite) return;
    WindowState state = presenterState();
    if (!(state == lastSeen)) {
        lastSeen = state;
        changedAt = time;
    }
    if (!now && time - changedAt < PACER_SECOND / 2) return;
    WindowSettings next = merged(state);
    if (settingsText(next) == settingsText(written)) return;
    std::string reason;
    if (!settingsWrite(path, next, reason)) {
        fprintf(stderr, "pocketbf: cannot write '%s': %s\n", path.c_str(), reason.c_str());
        mayWrite = false;
        return;
    }
    written = next;
}

int64_t keeperNextWrite(void) {
    if (!mayWrite) return -1;
    WindowState state = presenterState();
    if (!(state == lastSeen)) return pacerNow() + PACER_SECOND / 2;
    if (settingsText(merged(state)) == settingsText(written)) return -1;
    return changedAt + PACER_SECOND / 2;
}

std::string keeperKeysText(void) {
    readFile();
    std::string from = path.empty() ? "the defaults" : "the defaults and " + path;
    return "# The window's keys (" + from + "); a [keys] section there changes them.\n" +
           keymapText(fromFile.keys);
}
