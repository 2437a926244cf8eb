#include "hosts/render/png_write.h"

#include <errno.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// With alpha, each pixel's high byte is written as its alpha.
bool writeRows(FILE* file, const uint32_t* pixels, int width, int height, bool alpha) {
    int channels = alpha ? 4 : 3;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row((size_t)width * channels);
    bool ok = info != nullptr;
    if (ok && setjmp(png_jmpbuf(png)))
        ok = false;
    else if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                uint32_t pixel = pixels[(size_t)y * width + x];
                png_byte* out = &row[(size_t)x * channels];
                out[0] = (png_byte)(pixel >> 16);
                out[1] = (png_byte)(pixel >> 8);
                out[2] = (png_byte)pixel;
                if (alpha) out[3] = (png_byte)(pixel >> 24);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok;
}

// Opens a new file beside path, with the permissions a plain fopen would give it.
FILE* openTemporary(const std::string& path, std::string& temporary) {
    size_t slash = path.rfind('/');
    size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    temporary = path.substr(0, nameAt) + "." + path.substr(nameAt) + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) return nullptr;
    mode_t mask = umask(0);
    umask(mask);
    FILE* file = fchmod(fd, 0666 & ~mask) == 0 ? fdopen(fd, "wb") : nullptr;
    if (!file) {
        int error = errno;
        close(fd);
        unlink(temporary.c_str());
        errno = error;
    }
    return file;
}

// The image goes to a temporary file in the same folder and takes its name only when complete,
// so path never holds part of an image.
bool writeFile(const char* path, const uint32_t* pixels, int width, int height, bool alpha,
               std::string& reason) {
    std::string temporary;
    FILE* file = openTemporary(path, temporary);
    if (!file) {
        reason = strerror(errno);
        return false;
    }
    errno = 0;
    bool encoded = writeRows(file, pixels, width, height, alpha);
    int error = ferror(file) ? (errno ? errno : EIO) : 0;
    if (fflush(file) != 0 || fsync(fileno(file)) != 0) error = errno;
    if (fclose(file) != 0 && !error) error = errno;
    if (encoded && !error && rename(temporary.c_str(), path) != 0) error = errno;
    if (encoded && !error) return true;
    unlink(temporary.c_str());
    reason = error ? strerror(error) : "cannot encode the image";
    return false;
}

} // namespace

bool pngWrite(const char* path, const uint32_t* pixels, int width, int height,
              std::string& reason) {
    return writeFile(path, pixels, width, height, false, reason);
}

bool pngWriteWithAlpha(const char* path, const uint32_t* pixels, int width, int height,
                       std::string& reason) {
    return writeFile(path, pixels, width, height, true, reason);
}

bool pngWriteScreens(const char* path, const RenderCanvas& canvas, const Screen& top,
                     const Screen& bottom, std::string& reason) {
    std::vector<uint32_t> pixels((size_t)canvas.width * canvas.height);
    renderScreens(canvas, top, bottom, pixels.data());
    return pngWrite(path, pixels.data(), canvas.width, canvas.height, reason);
}
