/*
 * Gives the same two functions in two builds: under Emscripten they call the window host directly,
 * elsewhere they go through a shared library opened on first use. There openModule looks for the
 * library relative to the executable and keeps its answer for later calls. When it fails it leaves
 * the reason in missing, which windowModuleRun prints.
 */
#include "cli/window_loader.h"

#ifdef __EMSCRIPTEN__
// The Node build has no window: its hosts say so (hosts/web/node_hosts.cpp).
#include "hosts/window/window_host.h"

int windowModuleRun(const SessionSettings& settings) {
    return windowRun(settings);
}

bool windowModuleDisplayAvailable(void) {
    return windowDisplayAvailable();
}

#else
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

#include "hosts/window/window_module.h"

namespace {

std::string programFolder(void) {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length. A
    // program at /pocketbf gives an empty folder, which still joins to /lib/pocketbf/.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    std::string program(path, (size_t)length);
    size_t slash = program.rfind('/');
    return slash == std::string::npos ? "." : program.substr(0, slash);
}

std::string missing; // why the module could not be opened

const WindowModule* openModule(void) {
    static const WindowModule* module = nullptr;
    // One attempt serves the whole process: after a failure, later calls get null and missing
    // keeps its reason.
    static bool tried = false;
    if (tried) return module;
    tried = true;
    std::string folder = programFolder();
    for (const std::string& place : {folder + "/lib/pocketbf/", folder + "/../lib/pocketbf/"}) {
        std::string path = place + WINDOW_MODULE_FILE;
        // Only an absent file leads on to the next folder; one that is there but does not load
        // ends the search, so its own error is reported.
        if (access(path.c_str(), F_OK) != 0) continue;
        // RTLD_NOW makes an unresolved function fail here, with a reason, rather than in the
        // middle of a run.
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            missing = dlerror();
            return nullptr;
        }
        auto entry = (const WindowModule* (*)(void))dlsym(library, WINDOW_MODULE_ENTRY);
        if (entry) module = entry();
        if (!module) missing = path + " has no window host";
        return module;
    }
    missing = std::string("the window host ") + WINDOW_MODULE_FILE + " is missing (looked in " +
              folder + "/lib/pocketbf and " + folder + "/../lib/pocketbf)";
    return nullptr;
}

} // namespace

int windowModuleRun(const SessionSettings& settings) {
    const WindowModule* module = openModule();
    if (module) return module->run(settings);
    fprintf(stderr, "pocketbf: no window: %s; use --terminal or --script FILE\n", missing.c_str());
    return 2;
}

bool windowModuleDisplayAvailable(void) {
    // Without any of them there is no display to try, and no reason to load the window's libraries.
    bool named = false;
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        // A variable set to an empty string counts as unset.
        const char* value = getenv(name);
        if (value && *value) named = true;
    }
    if (!named) return false;
    const WindowModule* module = openModule();
    return module && module->displayAvailable();
}

#endif
