// Build-time tool: writes the program's icon at one size as a PNG file with alpha, or with
// --maskable the launchers' opaque icon on that background colour (RRGGBB in hex).
//
//   make_icon [--maskable RRGGBB] SIZE OUT.png
//
// The PNG writer writes the file beside OUT.png and renames it over it once complete, so a
// failed run never leaves a half-written icon for the install to pick up.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "hosts/render/icon.h"
#include "hosts/render/png_write.h"

namespace {

// A whole number from text, or -1 where the text is not one within 0 to max.
long numberIn(const char* text, int base, long max) {
    char* end = nullptr;
    long value = strtol(text, &end, base);
    return *text && !*end && value >= 0 && value <= max ? value : -1;
}

int usage() {
    fprintf(stderr, "usage: make_icon [--maskable RRGGBB] SIZE OUT.png (SIZE 1 to %d)\n",
            ICON_SIZE_MAX);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool maskable = argc == 5 && strcmp(argv[1], "--maskable") == 0;
    if (argc != 3 && !maskable) return usage();
    long background = 0;
    if (maskable)
        background = strlen(argv[2]) == 6 && strspn(argv[2], "0123456789abcdefABCDEF") == 6
                         ? numberIn(argv[2], 16, 0xFFFFFF)
                         : -1;
    long size = numberIn(argv[argc - 2], 10, ICON_SIZE_MAX);
    if (background < 0 || size < 1) return usage();
    std::vector<uint32_t> pixels((size_t)size * size);
    if (maskable)
        iconDrawMaskable((int)size, (uint32_t)background, pixels.data());
    else
        iconDraw((int)size, pixels.data());
    std::string reason;
    if (!pngWriteWithAlpha(argv[argc - 1], pixels.data(), (int)size, (int)size, reason)) {
        fprintf(stderr, "make_icon: cannot write '%s': %s\n", argv[argc - 1], reason.c_str());
        return 1;
    }
    return 0;
}
