#pragma once
// Small helpers for files and SDL pixel data.

#include <memory>
#include <string>

#include <SDL.h>

#include "utils/image_header.h"

class Color;

namespace ut {

// $ZIRV_SOURCE_PATH joined with a relative path; throws std::runtime_error
// naming the variable when it is not set.
std::string sourcePath(const std::string& relative);

// Shared owners that free the SDL object with the matching SDL call.
std::shared_ptr<SDL_Surface> SDL_make_shared(SDL_Surface* surface);
std::shared_ptr<SDL_Palette> SDL_make_shared(SDL_Palette* palette);

// The whole file as text (up to its first zero byte).
std::string readFile(const std::string& path);
// A JASC-PAL text palette.
std::shared_ptr<SDL_Palette> loadPalette(const std::string& path);
// A blank 32-bit RGBA surface (bytes r, g, b, a in memory on little-endian).
std::shared_ptr<SDL_Surface> createSurface(int width, int height);
// A PNG or uncompressed BMP file through SDL_image, in the decoder's own
// format. The header is checked first (see image_header.h): other formats,
// sides above maxSide and sizes the file cannot hold throw std::runtime_error
// "Cannot load image <path>: <reason>", which is also SDL's error text.
std::shared_ptr<SDL_Surface> loadImage(const std::string& path, int maxSide = defaultMaxImageSide);
// The same from an open stream (left open; a null one throws SDL's error);
// `name` stands for the path in errors.
std::shared_ptr<SDL_Surface> loadImage(SDL_RWops* stream, const std::string& name, int maxSide = defaultMaxImageSide);
// Writes one pixel of a 32-bit surface; a point outside it is logged.
void setPixel(const std::shared_ptr<SDL_Surface>& surface, int x, int y, const Color& color);

}  // namespace ut
