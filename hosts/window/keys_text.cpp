// `pocketbf --keys`: the window's key map in force, read from the key table and the settings file
// alone, so that it needs no SDL, no display and not the window's module.
#include "hosts/window/settings.h"
#include "hosts/window/window_host.h"

std::string windowKeysText(void) {
    SettingsFile file;
    std::string path = settingsPath();
    if (!path.empty()) settingsLoad(path, file);
    std::string from = path.empty() ? "the defaults" : "the defaults and " + path;
    return "# The window's keys (" + from + "); a [keys] section there changes them.\n" +
           keymapText(file.settings.keys);
}
