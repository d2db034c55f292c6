/*
 * Turns an image surface into a mipmapped texture. A file path is loaded first and then takes the
 * same route as a surface: pixel format and size are checked, width and height recorded, the row
 * padding worked out and the pixels uploaded. The unpack alignment is state of the whole context,
 * so it goes back to 4 when the upload scope ends.
 */
#include "opengl/texture.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "opengl/gl_limits.h"
#include "utils/ut.h"

Texture::Texture() = default;

Texture::Texture(const std::string& filePath) : filePath(filePath) { loadFromFile(); }

namespace {

// Restores OpenGL's default unpack alignment when the upload scope ends.
void resetUnpackAlignment() { glPixelStorei(GL_UNPACK_ALIGNMENT, 4); }

}  // namespace

void Texture::loadFromFile() { loadFromSurface(*ut::loadImage(filePath, glLimits().maxTextureSize)); }

void Texture::loadFromSurface(const SDL_Surface& surface) {
    const int bytesPerPixel = surface.format->BytesPerPixel;
    GLenum format;
    if (bytesPerPixel == 3)
        format = GL_RGB;
    else if (bytesPerPixel == 4)
        format = GL_RGBA;
    else
        throw std::invalid_argument("Error in Texture::loadFromFile: format is not true color");
    if (surface.format->Rmask != 0x000000FF)
        throw std::invalid_argument("Error in Texture::loadFromFile: format not handled");

    // Checked before width and height are assigned, so a refused surface leaves the old values in
    // place.
    checkTextureSize({surface.w, surface.h}, filePath.empty() ? "The texture size" : "Texture " + filePath + ": size");
    width = surface.w;
    height = surface.h;

    // Rows are uploaded as they lie in the surface: pick the unpack alignment
    // that reproduces its pitch, or repack the rows when none does.
    const int rowBytes = width * bytesPerPixel;
    const auto* pixels = static_cast<const unsigned char*>(surface.pixels);
    std::vector<unsigned char> packed;
    int alignment = 0;
    for (int a : {1, 2, 4, 8}) {
        // Rounds the row up to a multiple of a. Three pixels of 3 bytes make 9 bytes: a pitch of
        // 12 matches at 4, while a pitch of 20 matches none and the rows are repacked.
        if (surface.pitch == (rowBytes + a - 1) / a * a) {
            alignment = a;
            break;
        }
    }
    if (alignment == 0 && height > 0) {
        packed.resize(static_cast<size_t>(rowBytes) * height);
        for (int y = 0; y < height; ++y)
            std::memcpy(packed.data() + static_cast<size_t>(y) * rowBytes,
                        pixels + static_cast<size_t>(y) * surface.pitch, rowBytes);
        pixels = packed.data();
        alignment = 1;
    }

    bind();
    ScopedUnbind unbindTexture(&Texture::unbind);
    ScopedUnbind resetAlignment(&resetUnpackAlignment);
    // The alignment is still 0 just when no pitch matched and the height is not positive; there
    // are no rows to read then.
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment == 0 ? 4 : alignment);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
                 GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
}
