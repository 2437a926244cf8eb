/*
 * Encodes 32-bit pixels as PNG files through libpng. Both pixel formats share one row encoder and
 * differ only in whether the high byte becomes alpha or is dropped. A pair of screens is first
 * rendered into a canvas-sized buffer, then takes the RGB path. The encoder runs as a callback of
 * the file writer, which hands it the open stream.
 */
#include "hosts/render/png_write.h"

#include <png.h>
#include <stdio.h>

#include <vector>

#include "hosts/base/user_files.h"

namespace {

// With alpha, each pixel's high byte is written as its alpha.
bool writeRows(FILE* file, const uint32_t* pixels, int width, int height, bool alpha) {
    int channels = alpha ? 4 : 3;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row((size_t)width * channels);
    bool ok = info != nullptr;
    // With no error handler given, libpng reports a failure by jumping back here, where setjmp
    // then returns nonzero. The row buffer is built before this point, so the jump skips no
    // destructor.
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
                // The casts keep the low byte: 0x80336699 is stored as 33 66 99, then 80 when
                // alpha is written.
                out[0] = (png_byte)(pixel >> 16);
                out[1] = (png_byte)(pixel >> 8);
                out[2] = (png_byte)pixel;
                if (alpha) out[3] = (png_byte)(pixel >> 24);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    // Reached after success, a libpng error or a failed info allocation alike, so the structs are
    // freed on each of these paths.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok;
}

// The image goes to a temporary file in the same folder and takes its name only when complete,
// so path never holds part of an image.
bool writeFile(const char* path, const uint32_t* pixels, int width, int height, bool alpha,
               std::string& reason) {
    auto encode = [&](FILE* file, std::string& why) {
        if (writeRows(file, pixels, width, height, alpha)) return true;
        why = "cannot encode the image";
        return false;
    };
    return userWriteFileWith(path, encode, reason);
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
