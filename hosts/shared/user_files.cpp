#include "hosts/shared/user_files.h"

#include <stdlib.h>

namespace {

// A base folder from `variable`, or from HOME and `fallback`; a relative path counts as unset.
std::string baseFolder(const char* variable, const char* fallback) {
    const char* base = getenv(variable);
    if (base && base[0] == '/') return base;
    const char* home = getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/" + fallback;
    return "";
}

} // namespace

std::string userStatePath(const char* name) {
    std::string base = baseFolder("XDG_STATE_HOME", ".local/state");
    return base.empty() ? base : base + "/pocketbf/" + name;
}

std::string userLastSessionPath(void) {
    return userStatePath("last-session.script");
}
