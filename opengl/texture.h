#pragma once
// 2D textures (empty or loaded from an image file) and 2D texture arrays.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "opengl/gl_object.h"

class Texture : public GLObject<Texture> {
public:
    // An empty texture.
    Texture();
    // Loads the image file (3 or 4 bytes per pixel, red first).
    explicit Texture(const std::string& filePath);

    std::string getFilePath() const { return filePath; }

    // Uploads a 3- or 4-byte-per-pixel, red-first surface with its mipmaps;
    // any row pitch is accepted. Sets width and height.
    void loadFromSurface(const SDL_Surface& surface);

    void bind() const { glBindTexture(GL_TEXTURE_2D, id); }
    static void unbind() { glBindTexture(GL_TEXTURE_2D, 0); }

    static GLuint createName() { GLuint n = 0; glGenTextures(1, &n); return n; }
    static void deleteName(GLuint n) { glDeleteTextures(1, &n); }

    int width = 0;
    int height = 0;
    std::string filePath;

private:
    void loadFromFile();
};

// A GL_TEXTURE_2D_ARRAY with one layer per sprite sheet; filled by its user.
class TextureArray : public GLObject<TextureArray> {
public:
    void bind() const { glBindTexture(GL_TEXTURE_2D_ARRAY, id); }
    static void unbind() { glBindTexture(GL_TEXTURE_2D_ARRAY, 0); }

    static GLuint createName() { GLuint n = 0; glGenTextures(1, &n); return n; }
    static void deleteName(GLuint n) { glDeleteTextures(1, &n); }

    int layers = 0;
    glm::ivec2 largestSize{0, 0};
    std::vector<glm::ivec2> layerSizes;
};
