// x_shot WINDOW PNG: what the X window with that id shows, read from the X server, as a PNG; the
// picture the window's own screenshots cannot show (the status line after a screenshot).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: x_shot WINDOW PNG\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "x_shot: cannot open the display\n");
        return 2;
    }
    Window window = (Window)strtoul(argv[1], nullptr, 0);
    XWindowAttributes attributes;
    // The window's own attributes give the size to read. No attributes means no image, so the one
    // null check below covers both calls.
    XImage* image = XGetWindowAttributes(display, window, &attributes)
                        ? XGetImage(display, window, 0, 0, (unsigned)attributes.width,
                                    (unsigned)attributes.height, AllPlanes, ZPixmap)
                        : nullptr;
    if (!image) {
        fprintf(stderr, "x_shot: cannot read window %s\n", argv[1]);
        return 2;
    }
    // Three bytes a pixel with no padding between rows, which the row stride of 0 in the write
    // below stands for.
    std::vector<png_byte> pixels((size_t)image->width * image->height * 3);
    for (int y = 0; y < image->height; y++)
        for (int x = 0; x < image->width; x++) {
            unsigned long pixel = XGetPixel(image, x, y);
            png_byte* rgb = &pixels[((size_t)y * image->width + x) * 3];
            // Red, green and blue are read from bits 16, 8 and 0 up: 0x123456 gives 0x12, 0x34,
            // 0x56; the casts drop the bits above.
            rgb[0] = (png_byte)(pixel >> 16);
            rgb[1] = (png_byte)(pixel >> 8);
            rgb[2] = (png_byte)pixel;
        }
    png_image png;
    // libpng requires the struct cleared and its version set before the call that uses it.
    memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = (png_uint_32)image->width;
    png.height = (png_uint_32)image->height;
    png.format = PNG_FORMAT_RGB;
    bool written = png_image_write_to_file(&png, argv[2], 0, pixels.data(), 0, nullptr);
    XDestroyImage(image);
    XCloseDisplay(display);
    if (!written) fprintf(stderr, "x_shot: %s\n", png.message);
    // 1 is a failed write alone; usage, display and window errors return 2.
    return written ? 0 : 1;
}
