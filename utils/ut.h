#pragma once
// Small helpers for files and SDL pixel data.

#include <memory>
#include <string>

#include <SDL.h>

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
// An image file through SDL_image, in the decoder's own format.
std::shared_ptr<SDL_Surface> loadImage(const std::string& path);
// Writes one pixel of a 32-bit surface; a point outside it is logged.
void setPixel(const std::shared_ptr<SDL_Surface>& surface, int x, int y, const Color& color);

}  // namespace ut
