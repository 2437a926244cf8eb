// Writes pixels (0x00RRGGBB, rows without gaps) as an 8-bit RGB PNG file.
#pragma once

#include <stdint.h>

#include <string>

bool pngWrite(const char* path, const uint32_t* pixels, int width, int height, std::string& reason);

// Writes pixels (0xAARRGGBB, alpha not premultiplied) as an 8-bit RGBA PNG file.
bool pngWriteWithAlpha(const char* path, const uint32_t* pixels, int width, int height,
                       std::string& reason);

#include "hosts/render/render.h"

// Renders both screens on canvas and writes them to path.
bool pngWriteScreens(const char* path, const RenderCanvas& canvas, const Screen& top,
                     const Screen& bottom, std::string& reason);
