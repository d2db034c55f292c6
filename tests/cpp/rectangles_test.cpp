// Screen-space rectangles: vertex formulas, uploads and drawing.

#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "opengl/frame_buffer.h"
#include "opengl/rectangles.h"
#include "tests/cpp/gl_fixture.h"

namespace {

// Reads back what is really in GL memory, so the tests check the upload and not just the values
// computed for it. It unbinds at the end, which the later checks for binding 0 rely on.
std::vector<float> bufferContents(const VertexBufferObject& buffer) {
    buffer.bind();
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    std::vector<float> data(static_cast<size_t>(bytes) / sizeof(float));
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data.data());
    VertexBufferObject::unbind();
    return data;
}

void expectFloats(const std::vector<float>& actual, const std::vector<float>& expected) {
    // The fatal assertion returns from this helper, so the loop never indexes past the shorter
    // vector. It also requires the helper to return void.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << "at " << i;
}

}  // namespace

// The texture needs a live GL context, so it is made after the base SetUp() and released before
// the base TearDown().
class Rectangles : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        texture = std::make_shared<Texture>();
    }
    void TearDown() override {
        texture.reset();
        GLTest::TearDown();
    }
    std::shared_ptr<Texture> texture;
};

TEST_F(Rectangles, TexturedVerticesAndUpload) {
    // The rectangle is x, y, width, height in clip coordinates. Each vertex is x, y, u, v, in the
    // order bottom left, bottom right, top left, top right. In the second case the right edge is
    // 0.25 + 0.5 = 0.75 and the top is -0.5 + 1 = 0.5.
    struct Case {
        glm::vec4 rect;
        std::vector<float> vertices;
    };
    const Case cases[] = {
        {{-1, -1, 2, 2}, {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1}},
        {{0.25f, -0.5f, 0.5f, 1.0f}, {0.25f, -0.5f, 0, 0, 0.75f, -0.5f, 1, 0, 0.25f, 0.5f, 0, 1, 0.75f, 0.5f, 1, 1}},
    };
    for (const Case& c : cases) {
        TexturedRectangle r(texture, c.rect);
        // Checks the copy kept in the object first and then the uploaded one.
        expectFloats(std::vector<float>(r.vertices.begin(), r.vertices.end()), c.vertices);
        expectFloats(bufferContents(r.vertexBuffer), c.vertices);
        EXPECT_EQ(r.texture, texture);
    }
    EXPECT_EQ(getInt(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(getInt(GL_VERTEX_ARRAY_BINDING), 0);
}

TEST_F(Rectangles, TexturedNeedsATexture) {
    EXPECT_THROW(TexturedRectangle(nullptr, {-1, -1, 2, 2}), std::invalid_argument);
}

TEST_F(Rectangles, TexturedDrawShowsTheTextureTheRightWayUp) {
    // 2 x 2 texture: bottom row red, green; top row blue, white.
    const Uint8 pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    // The 2 x 2 texture is drawn onto 8 x 8 pixels, so each texel covers a 4 x 4 block. The
    // sampled points 1 and 6 lie away from the block borders.
    const std::vector<Uint8> out = drawTexture(texture, pixels, 2, 8);

    // Four bytes per pixel and eight pixels per row, with row 0 at the bottom: at(6, 1) starts at
    // byte (1 * 8 + 6) * 4 = 56.
    auto at = [&](int x, int y) { return std::vector<int>(out.begin() + (y * 8 + x) * 4, out.begin() + (y * 8 + x) * 4 + 4); };
    EXPECT_EQ(at(1, 1), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(at(6, 1), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(at(1, 6), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(at(6, 6), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(getInt(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(getInt(GL_VERTEX_ARRAY_BINDING), 0);
    EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), 0);
}

TEST_F(Rectangles, FilledVertices) {
    // Input is in pixels with y pointing down, output in clip coordinates with y pointing up. For
    // the second case l = 2 * 100 / 800 - 1 = -0.75, r = 2 * 300 / 800 - 1 = -0.25, t = 1 - 2 * 50
    // / 600 = 0.8333 and b = 1 - 2 * 150 / 600 = 0.5.
    struct Case {
        glm::ivec4 rect;
        glm::ivec2 viewport;
        float l, b, r, t;
    };
    const Case cases[] = {
        {{0, 0, 800, 600}, {800, 600}, -1, -1, 1, 1},
        {{100, 50, 200, 100}, {800, 600}, -0.75f, 0.5f, -0.25f, 0.8333333f},
    };
    for (const Case& c : cases) {
        ColoredRectangles batch(true, {1, 0, 0, 1});
        batch.setRectangles({c.rect}, c.viewport);
        EXPECT_EQ(batch.rectangleCount, 1);
        // Two triangles that share the diagonal from bottom left to top right, both
        // counter-clockwise.
        expectFloats(bufferContents(batch.vertexBuffer),
                     {c.l, c.b, c.r, c.t, c.l, c.t, c.l, c.b, c.r, c.b, c.r, c.t});
    }
    EXPECT_EQ(getInt(GL_ARRAY_BUFFER_BINDING), 0);
}

TEST_F(Rectangles, OutlineVerticesMoveInwards) {
    ColoredRectangles batch(false, {1, 0, 0, 1});
    EXPECT_FLOAT_EQ(batch.inset, 1e-5f);
    batch.setRectangles({{100, 50, 200, 100}, {0, 0, 800, 600}}, {800, 600});
    EXPECT_EQ(batch.rectangleCount, 2);
    // The left and bottom edges move in by one inset and the right and top edges by two: -0.75 +
    // 1e-5 = -0.74999, but -0.25 - 2e-5 = -0.25002.
    const float L = -0.74999f, B = 0.50001f, R = -0.25002f, T = 0.8333133f;
    const float L2 = -1 + 1e-5f, B2 = -1 + 1e-5f, R2 = 1 - 2e-5f, T2 = 1 - 2e-5f;
    // Each outline is four separate line segments of two points, 16 floats in all, and both
    // rectangles share one buffer.
    expectFloats(bufferContents(batch.vertexBuffer),
                 {L, B, L, T, L, T, R, T, R, T, R, B, R, B, L, B,  //
                  L2, B2, L2, T2, L2, T2, R2, T2, R2, T2, R2, B2, R2, B2, L2, B2});
}

TEST_F(Rectangles, FilledAndOutlinedDrawing) {
    FrameBufferObject target({800, 600});
    auto drawAndRead = [&](ColoredRectangles& batch, int x, int y) {
        target.bind();
        glViewport(0, 0, 800, 600);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        batch.draw();
        Uint8 pixel[4];
        // The callers give y from the top while GL counts rows from the bottom, so y = 100 reads
        // row 499.
        glReadPixels(x, 599 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        FrameBufferObject::unbind();
        return std::vector<int>(pixel, pixel + 4);
    };
    ColoredRectangles filled(true, {0, 1, 0, 1});
    filled.setRectangles({{100, 50, 200, 100}}, {800, 600});
    EXPECT_EQ(drawAndRead(filled, 150, 100), (std::vector<int>{0, 255, 0, 255}));  // inside
    EXPECT_EQ(drawAndRead(filled, 350, 100), (std::vector<int>{0, 0, 0, 0}));      // outside
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(getInt(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(getInt(GL_VERTEX_ARRAY_BINDING), 0);

    ColoredRectangles outline(false, {0, 0, 1, 1});
    outline.setRectangles({{100, 50, 200, 100}}, {800, 600});
    // The inset puts the left line at (1 - 0.74999) * 400 = 100.004, just inside pixel column 100
    // and not on its border.
    EXPECT_EQ(drawAndRead(outline, 100, 100), (std::vector<int>{0, 0, 255, 255}));  // left edge
    EXPECT_EQ(drawAndRead(outline, 150, 100), (std::vector<int>{0, 0, 0, 0}));      // hollow

    // An empty list draws nothing, whatever was uploaded before.
    filled.setRectangles({}, {800, 600});
    EXPECT_EQ(filled.rectangleCount, 0);
    EXPECT_EQ(drawAndRead(filled, 150, 100), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Rectangles, FailedProgramBuildLeavesNothingBoundAndIsRetried) {
    ColoredRectangles batch(true, {1, 1, 1, 1});
    // The batch is not empty, so draw() has something to draw and needs its program.
    batch.setRectangles({{0, 0, 4, 4}}, {4, 4});
    {
        // While this root is in place no shader can be found. It goes out of scope at the closing
        // brace, after which the draws below find the engine's files again.
        ShaderRoot empty;  // no shader files
        EXPECT_THROW(batch.draw(), std::runtime_error);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(getInt(GL_VERTEX_ARRAY_BINDING), 0);
        EXPECT_EQ(getInt(GL_CURRENT_PROGRAM), 0);
        // The textured rectangle must also undo its texture binding when the build throws.
        EXPECT_THROW(TexturedRectangle(texture, {-1, -1, 2, 2}).draw(), std::runtime_error);
        EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), 0);
    }
    EXPECT_NO_THROW(batch.draw());  // the next draw builds the program
    EXPECT_NO_THROW(TexturedRectangle(texture, {-1, -1, 2, 2}).draw());
}
