// The web build writes no PNG files (the page saves its canvas itself): every write fails with
// the reason.
#include "hosts/render/png_write.h"

namespace {

bool noPng(std::string& reason) {
    reason = "this build writes no PNG files";
    return false;
}

} // namespace

bool pngWrite(const char*, const uint32_t*, int, int, std::string& reason) {
    return noPng(reason);
}

bool pngWriteWithAlpha(const char*, const uint32_t*, int, int, std::string& reason) {
    return noPng(reason);
}

bool pngWriteScreens(const char*, const RenderCanvas&, const Screen&, const Screen&,
                     std::string& reason) {
    return noPng(reason);
}
