// Build-time tool: writes the program's icon at one size as a PNG file with alpha.
//
//   make_icon SIZE OUT.png
//
// The PNG writer writes the file beside OUT.png and renames it over it once complete, so a
// failed run never leaves a half-written icon for the install to pick up.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "hosts/render/icon.h"
#include "hosts/render/png_write.h"

int main(int argc, char** argv) {
    char* end = nullptr;
    long size = argc == 3 ? strtol(argv[1], &end, 10) : 0;
    if (argc != 3 || *end || size < 1 || size > ICON_SIZE_MAX) {
        fprintf(stderr, "usage: make_icon SIZE OUT.png (SIZE 1 to %d)\n", ICON_SIZE_MAX);
        return 2;
    }
    std::vector<uint32_t> pixels((size_t)size * size);
    iconDraw((int)size, pixels.data());
    std::string reason;
    if (!pngWriteWithAlpha(argv[2], pixels.data(), (int)size, (int)size, reason)) {
        fprintf(stderr, "make_icon: cannot write '%s': %s\n", argv[2], reason.c_str());
        return 1;
    }
    return 0;
}
