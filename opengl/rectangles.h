#pragma once
// Helpers that draw in normalised device coordinates, with no camera.

#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "opengl/gl_object.h"
#include "opengl/program.h"
#include "opengl/texture.h"

// A texture drawn into a fixed rectangle (x, y, width, height) given in
// normalised device coordinates; texture (0, 0) at its lower-left corner.
class TexturedRectangle {
public:
    TexturedRectangle(std::shared_ptr<Texture> texture, glm::vec4 rectangle);

    // Draws with the given program, or with the default textured program.
    void draw(Program* program = nullptr);

    std::array<float, 16> vertices;  // four (x, y, u, v), triangle-strip order
    std::shared_ptr<Texture> texture;
    VertexArrayObject vertexArray;
    VertexBufferObject vertexBuffer;
};

// A batch of pixel rectangles (x, y, w, h; y downwards) in one colour,
// filled or as outlines.
class ColoredRectangles {
public:
    ColoredRectangles(bool filled, glm::vec4 color);

    void setRectangles(const std::vector<glm::ivec4>& rectangles, glm::ivec2 viewportSize);
    void draw();

    float inset = 0.00001f;
    glm::vec4 color;
    bool filled;
    int rectangleCount = 0;
    VertexArrayObject vertexArray;
    VertexBufferObject vertexBuffer;
};
