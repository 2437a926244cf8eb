#include "hosts/shared/screens_shown.h"

#include <string.h>

namespace {

bool rowStartsWith(const Screen& screen, int row, const char* text) {
    size_t length = strlen(text);
    return length <= (size_t)screen.columns && memcmp(screen.cells[row], text, length) == 0;
}

} // namespace

ScreenShown screensShown(const Screen& bottom) {
    if (rowStartsWith(bottom, 0, "pocketbf : Brainf*ck Interpreter")) return ScreenShown::Editor;
    if (rowStartsWith(bottom, 0, "Press A to get back to the Menu!")) return ScreenShown::Run;
    return ScreenShown::Menu;
}
