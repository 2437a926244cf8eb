#include "hosts/window/settings_keeper.h"

#include <stdio.h>

#include "hosts/base/clock.h"
#include "hosts/base/words.h"

namespace {

std::string path;
SettingsFile fromFile;        // as read (an empty text and the defaults when missing or bad)
std::string written;          // the file's text now
bool mayWrite = false;        // false without a path, after a bad file or a failed write
WindowState atOpen, lastSeen; // the window as it opened, as it was last seen
int64_t changedAt = 0;

std::string badLinesNotice; // what the window says of the file's bad lines

// Reads the file into fromFile; one that cannot be read is reported and leaves the defaults, a bad
// line is reported and left out.
void readFile(void) {
    fromFile = SettingsFile();
    badLinesNotice.clear();
    path = settingsPath();
    mayWrite = !path.empty();
    if (path.empty()) return;
    if (!settingsLoad(path, fromFile)) {
        mayWrite = false;
        return;
    }
    if (fromFile.bad.empty()) return;
    badLinesNotice = "settings " + settingsBadLineText(fromFile.bad[0]) + ", left out";
    if (fromFile.bad.size() > 1)
        badLinesNotice += " (and " + std::to_string(fromFile.bad.size() - 1) + " more)";
}

// What the file would hold now.
std::string textNow(const WindowState& now) {
    return settingsText(fromFile, keeperChanges(fromFile.settings, atOpen, now));
}

} // namespace

WindowSettings keeperChanges(const WindowSettings& file, const WindowState& opened,
                             const WindowState& now) {
    WindowSettings kept = file;
    WindowState& w = kept.window;
    if (now.layout != opened.layout) {
        kept.hasLayout = true;
        w.layout = now.layout;
    }
    if (now.scale != opened.scale) {
        kept.hasScale = true;
        w.scale = now.scale;
    }
    if (now.width != opened.width || now.height != opened.height) {
        kept.hasSize = true;
        w.width = now.width;
        w.height = now.height;
    }
    if (now.x != opened.x || now.y != opened.y) {
        kept.hasPlace = w.placed = true;
        w.x = now.x;
        w.y = now.y;
    }
    if (now.fullscreen != opened.fullscreen) {
        kept.hasFullscreen = true;
        w.fullscreen = now.fullscreen;
    }
    return kept;
}

WindowState keeperStart(const SessionSettings& session) {
    readFile();
    written = fromFile.text;
    keymapUse(fromFile.settings.keys);
    const WindowSettings& settings = fromFile.settings;
    const WindowState& file = settings.window;
    WindowState wanted;
    wanted.layout = session.layout.value_or(file.layout);
    wanted.scale = session.scale ? session.scale : settings.hasScale ? file.scale : 2;
    // A kept size belongs to the layout it was kept with, and a scale asked for sets the size.
    if (settings.hasSize && !session.scale && wanted.layout == file.layout) {
        wanted.width = file.width;
        wanted.height = file.height;
    }
    wanted.placed = settings.hasPlace;
    wanted.x = file.x;
    wanted.y = file.y;
    wanted.fullscreen = settings.hasFullscreen && file.fullscreen;
    return wanted;
}

void keeperOpened(const WindowState& state) {
    atOpen = lastSeen = state;
}

void keeperUpdate(int64_t time, bool now) {
    if (!mayWrite) return;
    WindowState state = presenterState();
    if (!(state == lastSeen)) {
        lastSeen = state;
        changedAt = time;
    }
    if (!now && time - changedAt < CLOCK_SECOND / 2) return;
    // The bad lines are made comments at the end, or with the user's first change.
    if (!now && keeperChanges(fromFile.settings, atOpen, state) == fromFile.settings) return;
    std::string text = textNow(state);
    if (text == written) return;
    std::string reason;
    if (!settingsWrite(path, text, reason)) {
        fprintf(stderr, "pocketbf: cannot write %s: %s\n", quotedName(path).c_str(),
                reason.c_str());
        mayWrite = false;
        return;
    }
    written = text;
}

int64_t keeperNextWrite(void) {
    if (!mayWrite) return -1;
    WindowState state = presenterState();
    if (!(state == lastSeen)) return clockNow() + CLOCK_SECOND / 2;
    if (keeperChanges(fromFile.settings, atOpen, state) == fromFile.settings) return -1;
    if (textNow(state) == written) return -1;
    return changedAt + CLOCK_SECOND / 2;
}

const std::string& keeperNotice(void) {
    return badLinesNotice;
}
