// Camera: interpolation, matrices, viewport and frame buffers, depth read-back.

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "opengl/camera.h"
#include "tests/cpp/gl_fixture.h"

namespace {

// EXPECT_FLOAT_EQ allows a few units in the last place, so an expected 0 tolerates practically no
// error.
void expectVec(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

// Uses an absolute tolerance, because matrix products leave tiny residues where 0 is expected. glm
// indexes the column first, so a failure prints column, then row.
void expectMat(const glm::mat4& actual, const glm::mat4& expected) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(actual[c][r], expected[c][r], 1e-6f) << c << "," << r;
}

// Reads the four bytes as one fraction with the coarsest part in the last byte: p[3] counts in
// full, p[2] is scaled by 2^-8, p[1] by 2^-16 and p[0] by 2^-24. The bytes 0, 0, 0, 255 therefore
// decode to exactly 1.
float decode(const Uint8* p) {
    return static_cast<float>(p[0]) / 255.0f * std::ldexp(1.0f, -24) +
           static_cast<float>(p[1]) / 255.0f * std::ldexp(1.0f, -16) +
           static_cast<float>(p[2]) / 255.0f * std::ldexp(1.0f, -8) + static_cast<float>(p[3]) / 255.0f;
}

}  // namespace

// Runs without the GL fixture: a camera has to be constructible before any context exists, and it
// has no frame buffers until a viewport size is set.
TEST(Camera, Defaults) {
    Camera c;
    expectVec(c.getCurrentPosition(), {0, 0, 0});
    expectVec(c.getCurrentDirection(), {1, 0, 0});
    expectVec(c.getCurrentUpVector(), {0, 0, 1});
    expectVec(c.getTargetDirection(), {1, 0, 0});
    EXPECT_EQ(c.lerpTimeMs, 0);
    EXPECT_EQ(c.getViewportSize(), glm::ivec2(0, 0));
    EXPECT_EQ(c.getSceneFrameBuffer(), nullptr);
    EXPECT_EQ(c.getColorTexture(), nullptr);
    expectMat(c.getViewProjection(), glm::mat4(1.0f));
}

// An update covers t / remaining of the distance still left. From 0 to 10 in 100 ms, 25 ms moves
// 10 * 25 / 100 = 2.5; the next 75 ms are all of the remaining 75, so they cover the other 7.5.
TEST(Camera, InterpolationFollowsTheRemainingTime) {
    struct Step {
        int t;
        float x;
        int remaining;
    };
    const std::vector<std::vector<Step>> runs = {
        {{25, 2.5f, 75}, {75, 10.0f, 0}},
        {{150, 10.0f, 0}},             // never beyond the target
        {{0, 0.0f, 100}, {50, 5.0f, 50}},  // 0 ms changes nothing
    };
    for (const auto& run : runs) {
        Camera c;
        c.setTargetPosition({10, 0, 0});
        c.lerpTimeMs = 100;
        for (const Step& s : run) {
            c.update(s.t);
            expectVec(c.getCurrentPosition(), {s.x, 0, 0});
            EXPECT_EQ(c.lerpTimeMs, s.remaining);
        }
    }
}

// A remaining time of zero or less means no interpolation is running, so the 16 ms passed in do
// not matter.
TEST(Camera, IdleInterpolationSnapsToTheTargets) {
    Camera c;
    c.setTargetPosition({1, 2, 3});
    c.setTargetUpVector({0, 1, 0});
    c.lerpTimeMs = -5;
    c.update(16);
    expectVec(c.getCurrentPosition(), {1, 2, 3});
    expectVec(c.getCurrentUpVector(), {0, 1, 0});
}

TEST(Camera, InterpolateFromStartsAtTheOtherCamera) {
    Camera other;
    other.setTargetPosition({-5, 5, 5});
    other.setTargetDirection({0, 1, 0});
    // Brings the other camera's current values to its targets; interpolateFrom() takes over the
    // current values.
    other.update(0);
    Camera c;
    c.setTargetPosition({5, 0, 0});
    c.interpolateFrom(other, 500);
    expectVec(c.getCurrentPosition(), {-5, 5, 5});
    expectVec(c.getCurrentDirection(), {0, 1, 0});
    expectVec(c.getTargetPosition(), {5, 0, 0});
    EXPECT_EQ(c.lerpTimeMs, 500);
    // Five steps of 100 ms use up the 500 ms exactly, so the camera ends on its own targets, not
    // on those of the other camera.
    for (int i = 0; i < 5; ++i) c.update(100);
    expectVec(c.getCurrentPosition(), {5, 0, 0});
    expectVec(c.getCurrentDirection(), {1, 0, 0});
    EXPECT_EQ(c.lerpTimeMs, 0);
}

TEST(Camera, ViewIsTheLookAtOfTheCurrentValues) {
    Camera c;
    c.setTargetPosition({1, 2, 3});
    c.setTargetDirection({0, 2, 0});
    c.update(0);
    // The look-at point is the position plus the normalised direction: (0, 2, 0) is stored as (0,
    // 1, 0), which gives (1, 3, 3).
    const glm::mat4 view = glm::lookAt(glm::vec3(1, 2, 3), glm::vec3(1, 3, 3), glm::vec3(0, 0, 1));
    expectMat(c.getView(), view);
    expectMat(c.getViewProjection(), c.getProjection() * view);
}

TEST(Camera, TargetDirectionIsNormalisedOrRefused) {
    Camera c;
    // Any finite non-zero vector, also one whose squared length under- or overflows.
    const std::pair<glm::vec3, glm::vec3> good[] = {
        {{0, 3, 4}, {0, 0.6f, 0.8f}},
        {{1e-30f, 0, 0}, {1, 0, 0}},
        {{0, -3e20f, 4e20f}, {0, -0.6f, 0.8f}},
    };
    for (const auto& [given, stored] : good) {
        c.setTargetDirection(given);
        expectVec(c.getTargetDirection(), stored);
    }
    // Stores a known direction first, so the loop can show that a refused vector leaves it
    // untouched.
    c.setTargetDirection({0, 3, 4});
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (const glm::vec3& bad : {glm::vec3(0), glm::vec3(nan, 0, 1), glm::vec3(inf, 0, 0), glm::vec3(0, -inf, 1)}) {
        EXPECT_THROW(c.setTargetDirection(bad), std::invalid_argument);
        expectVec(c.getTargetDirection(), {0, 0.6f, 0.8f});
    }
}

// --- with a GL context ---------------------------------------------------------

class CameraGL : public GLTest {};

TEST_F(CameraGL, ViewportSizeBuildsFrameBuffersAndProjection) {
    // Four unusual values, so that any change of the GL viewport by the camera shows up at the
    // end.
    glViewport(1, 2, 3, 4);
    Camera c;
    c.setViewportSize({800, 600});
    EXPECT_EQ(c.getViewportSize(), glm::ivec2(800, 600));
    ASSERT_NE(c.getSceneFrameBuffer(), nullptr);
    EXPECT_EQ(c.getColorTexture(), c.getSceneFrameBuffer()->colorTexture);
    EXPECT_EQ(c.depthFrameBuffer->size, glm::ivec2(800, 600));
    EXPECT_EQ(c.depthRectangle->texture, c.getSceneFrameBuffer()->depthTexture);
    EXPECT_FLOAT_EQ(c.aspect, 1.3333334f);

    // Builds the perspective matrix by hand for a 45 degree vertical angle, near plane 1 and far
    // plane 1000. f is the cotangent of half the angle, about 2.414; the horizontal scale is f
    // divided by the aspect.
    const float f = 1.0f / std::tan(45.0f * 0.017453292f / 2.0f);
    glm::mat4 expected(0.0f);
    expected[0][0] = f / c.aspect;
    expected[1][1] = f;
    expected[2][2] = -(1000.0f + 1.0f) / (1000.0f - 1.0f);
    expected[2][3] = -1.0f;
    expected[3][2] = -2.0f * 1000.0f * 1.0f / (1000.0f - 1.0f);
    expectMat(c.getProjection(), expected);

    // The GL viewport belongs to whoever renders.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{1, 2, 3, 4}));
}

TEST_F(CameraGL, SameSizeKeepsTheFrameBuffersOtherSizeReplacesThem) {
    Camera c;
    c.setViewportSize({64, 32});
    // Holding the old buffer also keeps its address from being reused, so the later inequality
    // proves that a new one was made.
    auto scene = c.getSceneFrameBuffer();
    auto depth = c.depthFrameBuffer;
    // Half of 90 degrees has a cotangent of 1, which the projection check below expects. The size
    // stays the same, so only a rebuilt projection can show it.
    c.fovy = 90.0f;
    c.setViewportSize({64, 32});
    EXPECT_EQ(c.getSceneFrameBuffer(), scene);
    EXPECT_EQ(c.depthFrameBuffer, depth);
    EXPECT_FLOAT_EQ(c.getProjection()[1][1], 1.0f);  // projection rebuilt all the same

    Camera copy(c);
    EXPECT_EQ(copy.getSceneFrameBuffer(), scene);  // a copy renders into the same buffer

    c.setViewportSize({32, 64});
    EXPECT_NE(c.getSceneFrameBuffer(), scene);
    EXPECT_EQ(c.getViewportSize(), glm::ivec2(32, 64));
    EXPECT_FLOAT_EQ(c.aspect, 0.5f);
}

// Covers three ways to fail: a side that is not positive, no usable context, and a size above the
// limits. After all of them the old buffers, rectangle and projection must still belong together,
// so nothing may be replaced before everything new has been built.
TEST_F(CameraGL, FailedResizeKeepsTheWholePreviousSet) {
    Camera c;
    c.setViewportSize({64, 32});
    auto scene = c.getSceneFrameBuffer();
    auto depth = c.depthFrameBuffer;
    auto rectangle = c.depthRectangle;
    const glm::mat4 projection = c.getProjection();

    for (glm::ivec2 bad : {glm::ivec2(0, 32), glm::ivec2(64, -1)}) EXPECT_THROW(c.setViewportSize(bad), std::invalid_argument);
    {
        HiddenContext hidden;
        EXPECT_THROW(c.setViewportSize({16, 16}), std::runtime_error);
    }
    EXPECT_THROW(c.setViewportSize({100000, 100000}), std::runtime_error);  // beyond the texture limit

    EXPECT_EQ(c.getSceneFrameBuffer(), scene);
    EXPECT_EQ(c.depthFrameBuffer, depth);
    EXPECT_EQ(c.depthRectangle, rectangle);
    expectMat(c.getProjection(), projection);
    EXPECT_EQ(getInt(GL_FRAMEBUFFER_BINDING), 0);
}

// Setting the size must go through the virtual update(), exactly once, so that a derived camera
// can react to it.
TEST_F(CameraGL, ViewportSizeCallsTheDerivedUpdate) {
    struct Counting : Camera {
        int calls = 0;
        void update(int32_t t) override {
            ++calls;
            Camera::update(t);
        }
    } c;
    c.setViewportSize({8, 8});
    EXPECT_EQ(c.calls, 1);
}

class ReadBack : public GLTest {
protected:
    static constexpr int W = 64, H = 48;

    void SetUp() override {
        GLTest::SetUp();
        camera = std::make_shared<Camera>();
        camera->setTargetPosition({0, 0, 20});
        // Looks almost straight down from a height of 20, slightly tilted, so that x and y errors
        // cannot hide in a symmetric view.
        camera->setTargetDirection({0.2f, 0.1f, -1});
        // The default up vector (0, 0, 1) would be nearly parallel to this viewing direction and
        // make the view matrix unstable.
        camera->setTargetUpVector({0, 1, 0});
        camera->setViewportSize({W, H});
    }
    void TearDown() override {
        // Released before the base class tears down, so the camera's GL objects do not outlive the
        // fixture's own clean-up.
        camera.reset();
        GLTest::TearDown();
    }

    // Fills the scene depth: rows y (downwards) from y0 to y1 get depth d.
    void clearDepth(int y0, int y1, double d) {
        camera->getSceneFrameBuffer()->bind();
        glEnable(GL_SCISSOR_TEST);
        // Rows count downwards here but the scissor box counts from the bottom: rows 0 to 1 of 48
        // become a box starting at 47 with height 1.
        glScissor(0, H - y1, W, y1 - y0);
        glClearDepth(d);
        glClear(GL_DEPTH_BUFFER_BIT);
        // The clear depth is context state; 1.0 is OpenGL's default and what later clears expect.
        glClearDepth(1.0);
        glDisable(GL_SCISSOR_TEST);
        FrameBufferObject::unbind();
    }

    glm::vec2 expected(glm::ivec2 p, float depth) const {
        // The y of the point is flipped with H, not H - 1, so pixel row 0 maps to 48, its upper
        // edge. Converting to float before subtracting keeps the extreme integers used further
        // down from overflowing.
        glm::vec3 w = glm::unProject(glm::vec3(p.x, float(H) - float(p.y), depth), glm::mat4(1.0f), camera->getViewProjection(),
                                     glm::vec4(0, 0, W, H));
        return {w.x, w.y};
    }

    std::shared_ptr<Camera> camera;
};

TEST_F(ReadBack, PointOnTheGroundPlane) {
    // Project world points of z = 0 and give their pixels their own depth.
    for (glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(3, 4, 0), glm::vec3(5, -2, 0)}) {
        SCOPED_TRACE(world.x);
        glm::vec3 win = glm::project(world, glm::mat4(1.0f), camera->getViewProjection(), glm::vec4(0, 0, W, H));
        // Cuts the window position to a whole pixel, then flips the row, since glm::project counts
        // from the bottom and the camera from the top.
        const glm::ivec2 pixel(static_cast<int>(win.x), H - 1 - static_cast<int>(win.y));
        // The whole buffer gets the point's depth, so the depth read does not depend on which
        // pixel was hit.
        clearDepth(0, H, win.z);
        const glm::vec2 p = camera->screenToWorldPos(pixel);
        const glm::vec2 e = expected(pixel, win.z);
        // The tight tolerance compares with the same unprojection; the wide one below compares
        // with the original point, which was rounded to a pixel. At distance 20 a pixel is about
        // 0.35 units high (16.6 / 48).
        EXPECT_NEAR(p.x, e.x, 2e-3f);
        EXPECT_NEAR(p.y, e.y, 2e-3f);
        EXPECT_NEAR(p.x, world.x, 0.6f);  // within a pixel's footprint
        EXPECT_NEAR(p.y, world.y, 0.6f);
    }
}

TEST_F(ReadBack, PackingDecodesToTheWindowDepth) {
    // 48 rows with different depths, then compare the packed pixels with the depth buffer.
    camera->getSceneFrameBuffer()->bind();
    glEnable(GL_SCISSOR_TEST);
    for (int row = 0; row < H; ++row) {
        glScissor(0, row, W, 1);
        // Row 0 gets depth 0 and the last row 1. The others take the fractional part of row *
        // 0.618034, such as 0.618 for row 1 and 0.236 for row 2, so neighbouring rows differ
        // clearly and reading the wrong row fails.
        glClearDepth(row == 0 ? 0.0 : row == H - 1 ? 1.0 : std::fmod(row * 0.618034, 1.0));
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glClearDepth(1.0);
    std::vector<float> depths(W * H);
    // Saves the reference depths before any packing takes place.
    glReadPixels(0, 0, W, H, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    FrameBufferObject::unbind();

    // The read-back packs the pixel it reads; read the packed bytes after each call.
    auto packedAt = [&](int row) {
        // row counts from the bottom as glReadPixels does, while the camera counts from the top,
        // hence H - 1 - row. Both reads use column 5.
        camera->screenToWorldPos({5, H - 1 - row});
        std::vector<Uint8> bytes(4);
        camera->depthFrameBuffer->bind();
        glReadPixels(5, row, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        FrameBufferObject::unbind();
        return bytes;
    };
    for (int row = 0; row < H; ++row) {
        const float d = depths[row * W + 5];
        // Within three steps of the 24-bit depth: the sampler and glReadPixels of the
        // driver turn the stored integer into a float slightly differently.
        EXPECT_NEAR(decode(packedAt(row).data()), d, 3 * std::ldexp(1.0f, -24)) << "row " << row;
    }
    // The ends must be exact: a pure fractional encoding would wrap depth 1 round to 0, making the
    // far plane look like the near plane.
    EXPECT_EQ(packedAt(H - 1), (std::vector<Uint8>{0, 0, 0, 255}));  // depth 1
    EXPECT_EQ(packedAt(0), (std::vector<Uint8>{0, 0, 0, 0}));        // depth 0
}

TEST_F(ReadBack, TopLeftPixelReadsTheTopRowAndFarPlaneWhereNothingWasDrawn) {
    clearDepth(0, H, 1.0);
    // Overwrites one row of the clear before it. Pixel rows 0 and 1 now differ, so a vertical flip
    // that is off by one row reads the wrong depth.
    clearDepth(0, 1, 0.25);  // only the top row
    const glm::vec2 top = camera->screenToWorldPos({0, 0});
    const glm::vec2 e = expected({0, 0}, 0.25f);
    EXPECT_NEAR(top.x, e.x, 1e-3f);
    EXPECT_NEAR(top.y, e.y, 1e-3f);

    const glm::vec2 far = camera->screenToWorldPos({0, 1});
    const glm::vec2 f = expected({0, 1}, 1.0f);
    // Points on the far plane lie about 1000 units away, so the tolerance grows with the
    // coordinate.
    EXPECT_NEAR(far.x, f.x, std::abs(f.x) * 1e-3f + 1e-3f);
    EXPECT_NEAR(far.y, f.y, std::abs(f.y) * 1e-3f + 1e-3f);
}

TEST_F(ReadBack, PointsOutsideReadTheNearestEdgePixel) {
    clearDepth(0, H, 1.0);
    clearDepth(0, 1, 0.25);
    // A point is unprojected as given, but reads the depth of the nearest pixel.
    constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // The last two points lie below the image and so read the bottom row at depth 1. The integer
    // extremes also check that clamping the pixel does not overflow.
    const std::pair<glm::ivec2, float> cases[] = {
        {{-10, -10}, 0.25f},  // top-left pixel
        {{0, lo}, 0.25f},     // far above: still the top row
        {{W * 10, H * 10}, 1.0f},
        {{lo, hi}, 1.0f},
    };
    for (const auto& [point, depth] : cases) {
        SCOPED_TRACE(testing::Message() << point.x << ", " << point.y);
        const glm::vec2 p = camera->screenToWorldPos(point);
        const glm::vec2 e = expected(point, depth);
        EXPECT_NEAR(p.x, e.x, std::abs(e.x) * 1e-3f + 1e-3f);
        EXPECT_NEAR(p.y, e.y, std::abs(e.y) * 1e-3f + 1e-3f);
    }
    // The clamped read must stay inside the buffer and raise no GL error.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ReadBack, RestoresViewportAndFrameBufferAlsoOnFailure) {
    // Distinct numbers for the viewport and the scissor box, so that swapped or partly restored
    // values are noticed.
    glViewport(3, 4, 5, 6);
    glScissor(1, 2, 3, 4);
    camera->screenToWorldPos({1, 1});
    GLint viewport[4], scissor[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{3, 4, 5, 6}));
    EXPECT_EQ(std::vector<GLint>(scissor, scissor + 4), (std::vector<GLint>{1, 2, 3, 4}));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(getInt(GL_FRAMEBUFFER_BINDING), 0);

    // A fresh camera after the context changed must build its program again from
    // missing files: the exception leaves the bindings and viewport as they were.
    remakeContext();
    // The camera replaced here holds names of the ended context; their generation no longer
    // matches, so they are dropped without deleting anything in the new context.
    camera = std::make_shared<Camera>();
    camera->setViewportSize({W, H});
    glViewport(3, 4, 5, 6);
    {
        ShaderRoot empty;
        EXPECT_THROW(camera->screenToWorldPos({1, 1}), std::runtime_error);
    }
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{3, 4, 5, 6}));
    EXPECT_EQ(getInt(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(getInt(GL_CURRENT_PROGRAM), 0);
    EXPECT_NO_THROW(camera->screenToWorldPos({1, 1}));  // retried with the files back
}

TEST_F(CameraGL, ReadBackNeedsAViewportAndAContext) {
    Camera c;
    // Returns the message so that the cases can be compared as text; a missing exception shows up
    // as its own string.
    auto failure = [&c]() -> std::string {
        try {
            c.screenToWorldPos({0, 0});
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "<no exception>";
    };
    // The checks answer in a fixed order: first the missing viewport size, then the missing
    // context, then buffers from an ended context.
    EXPECT_EQ(failure(), "Camera::screenToWorldPos: the camera has no viewport size yet");
    c.setViewportSize({8, 8});
    // Keeps the old buffer object alive, so its address cannot be reused and the inequality below
    // is meaningful.
    const auto oldScene = c.getSceneFrameBuffer();
    glContext.end();
    EXPECT_EQ(failure(), "Trying to access OpenGL functions without having a valid gl context. Please create a Window.");

    // In the next context the old names denote other objects: the read-back
    // refuses them, and setting the same size again makes new frame buffers.
    ASSERT_NO_THROW(glContext.create(window));
    EXPECT_EQ(failure(), "Camera::screenToWorldPos: the camera's frame buffers belong to an OpenGL context that has ended");
    c.setViewportSize({8, 8});
    EXPECT_NE(c.getSceneFrameBuffer(), oldScene);
    EXPECT_TRUE(glIsFramebuffer(c.depthFrameBuffer->id));
    EXPECT_NO_THROW(c.screenToWorldPos({0, 0}));
}
