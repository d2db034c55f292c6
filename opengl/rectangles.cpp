/*
 * Draws rectangles in two ways: a single textured quad whose vertices are fixed at construction,
 * and a one-colour batch whose vertices are recomputed by each setRectangles call. The
 * constructors record the vertex layout in the vertex array, so a draw only binds that array, a
 * program and, for the quad, its texture. The default programs are shared across the process, and
 * scope guards undo the bindings.
 */
#include "opengl/rectangles.h"

#include <stdexcept>
#include <utility>

namespace {

// Creating the static only stores the file names; the shaders are compiled at the first get().
ProcessProgram& defaultTexturedProgram() {
    static ProcessProgram program("2D_shaders/2D.vert", "2D_shaders/simpleTexture.frag");
    return program;
}

ProcessProgram& plainColorProgram() {
    static ProcessProgram program("2D_shaders/2D_noTexCoords.vert", "2D_shaders/plainColor.frag");
    return program;
}

void disableBlend() { glDisable(GL_BLEND); }

}  // namespace

TexturedRectangle::TexturedRectangle(std::shared_ptr<Texture> texture, glm::vec4 r)
    : vertices{r.x,       r.y,       0.0f, 0.0f,  //
               r.x + r.z, r.y,       1.0f, 0.0f,  //
               r.x,       r.y + r.w, 0.0f, 1.0f,  //
               r.x + r.z, r.y + r.w, 1.0f, 1.0f},
      texture(std::move(texture)) {
    // The parameter of the same name has been moved from, so the check must go through this.
    if (!this->texture) throw std::invalid_argument("TexturedRectangle needs a texture");
    vertexArray.bind();
    ScopedUnbind unbindArray(&VertexArrayObject::unbind);
    vertexBuffer.bind();
    ScopedUnbind unbindBuffer(&VertexBufferObject::unbind);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices.data(), GL_STATIC_DRAW);
    // One attribute carries x, y, u and v, tightly packed. The call records the buffer bound at
    // this moment, so the buffer must be bound first and may be unbound afterwards.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
}

void TexturedRectangle::draw(Program* program) {
    Program& fallback = defaultTexturedProgram().get();
    Program& used = program ? *program : fallback;

    used.bind();
    ScopedUnbind unbindProgram(&Program::unbind);
    vertexArray.bind();
    ScopedUnbind unbindArray(&VertexArrayObject::unbind);
    texture->bind();
    ScopedUnbind unbindTexture(&Texture::unbind);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

ColoredRectangles::ColoredRectangles(bool filled, glm::vec4 color) : color(color), filled(filled) {
    vertexArray.bind();
    ScopedUnbind unbindArray(&VertexArrayObject::unbind);
    vertexBuffer.bind();
    ScopedUnbind unbindBuffer(&VertexBufferObject::unbind);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
}

void ColoredRectangles::setRectangles(const std::vector<glm::ivec4>& rectangles, glm::ivec2 viewport) {
    vertexBuffer.bind();
    ScopedUnbind unbindBuffer(&VertexBufferObject::unbind);
    // Set before the early return, so that after an empty list draw() issues nothing although the
    // buffer still holds older vertices.
    rectangleCount = static_cast<int>(rectangles.size());
    if (rectangles.empty()) return;

    std::vector<float> v;
    // Two floats per vertex: 6 vertices for two triangles, or 8 for four separate lines.
    v.reserve(rectangles.size() * (filled ? 12 : 16));
    const float W = static_cast<float>(viewport.x);
    const float H = static_cast<float>(viewport.y);
    for (const glm::ivec4& rect : rectangles) {
        const int x = rect.x, y = rect.y, w = rect.z, h = rect.w;
        // Pixels become -1..1 coordinates with y flipped. In an 800x600 viewport, (200, 150, 400,
        // 300) gives l = 400/800 - 1 = -0.5, b = 1 - 900/600 = -0.5, r = 0.5 and t = 0.5.
        const float l = static_cast<float>(2 * x) / W - 1.0f;
        const float b = 1.0f - static_cast<float>(2 * (y + h)) / H;
        const float r = l + static_cast<float>(2 * w) / W;
        const float t = b + static_cast<float>(2 * h) / H;
        if (filled) {
            v.insert(v.end(), {l, b, r, t, l, t, l, b, r, b, r, t});
        } else {
            const float e = inset;
            const float L = l + e, B = b + e, R = r - 2 * e, T = t - 2 * e;
            // GL_LINES takes vertices in pairs: left, top, right and bottom edge.
            v.insert(v.end(), {L, B, L, T, L, T, R, T, R, T, R, B, R, B, L, B});
        }
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_DYNAMIC_DRAW);
}

void ColoredRectangles::draw() {
    vertexArray.bind();
    ScopedUnbind unbindArray(&VertexArrayObject::unbind);
    glEnable(GL_BLEND);
    ScopedUnbind noBlend(&disableBlend);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    Program& program = plainColorProgram().get();
    program.bind();
    ScopedUnbind unbindProgram(&Program::unbind);
    // Uniforms go to the bound program, so this has to follow program.bind().
    glUniform4f(glGetUniformLocation(program.id, "color"), color.r, color.g, color.b, color.a);
    // The factors must match the vertices written by setRectangles; after changing filled, call it
    // again before drawing.
    if (rectangleCount > 0) {
        if (filled)
            glDrawArrays(GL_TRIANGLES, 0, 6 * rectangleCount);
        else
            glDrawArrays(GL_LINES, 0, 8 * rectangleCount);
    }
}
