// Sizes above the context's limits are refused before they reach OpenGL, and
// the refusing object keeps what it had.

#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "opengl/camera.h"
#include "opengl/frame_buffer.h"
#include "opengl/gl_limits.h"
#include "opengl/texture.h"
#include "tests/cpp/gl_fixture.h"
#include "utils/ut.h"

namespace {

// Checks that sizes the current OpenGL context cannot hold are refused with an exception naming
// the size and the limit, and that the refusing object is unchanged afterwards. Refused calls go
// through refusal(), which clears old GL errors, runs the action, checks the GL state once it has
// thrown and hands back the message for comparison. The limits come from the context that the
// fixture makes for each test, so expected texts are built at run time.
class GLLimitsTest : public GLTest {
protected:
    // The refusal message of `make`, which must throw and leave no GL error and nothing bound.
    static std::string refusal(const std::function<void()>& make) {
        // glGetError returns one recorded error per call, so it is repeated until none is left.
        // Otherwise an earlier error would be blamed on make.
        while (glGetError() != GL_NO_ERROR) {
        }
        try {
            make();
        } catch (const std::exception& e) {
            // These are EXPECT checks because ASSERT macros return without a value, which a
            // function returning a string does not allow.
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), 0);
            EXPECT_EQ(getInt(GL_FRAMEBUFFER_BINDING), 0);
            return e.what();
        }
        // Reached only if make did not throw. The failure is recorded and the empty string lets
        // the caller carry on.
        ADD_FAILURE() << "no refusal";
        return "";
    }
};

}  // namespace

// A plain TEST without the fixture, so no context is made. The size 1 x 1 is harmless in itself,
// which leaves the missing context as the reason for the throw.
TEST(GLLimits, NeedAContext) {
    EXPECT_THROW(glLimits(), std::runtime_error);
    EXPECT_THROW(checkTextureSize({1, 1}, "x"), std::runtime_error);
}

TEST_F(GLLimitsTest, AreTheContextsOwnAndLargeEnoughForWindows) {
    const GLLimits& limits = glLimits();
    EXPECT_EQ(limits.maxTextureSize, getInt(GL_MAX_TEXTURE_SIZE));
    EXPECT_EQ(limits.maxRenderbufferSize, getInt(GL_MAX_RENDERBUFFER_SIZE));
    // GL_MAX_VIEWPORT_DIMS writes two integers, so getInt, which has room for one, cannot be used.
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    EXPECT_EQ(limits.maxViewportDims, glm::ivec2(dims[0], dims[1]));
    EXPECT_EQ(limits.maxArrayTextureLayers, getInt(GL_MAX_ARRAY_TEXTURE_LAYERS));
    // OpenGL 3.3 promises at least these.
    EXPECT_GE(limits.maxTextureSize, 1024);
    EXPECT_GE(limits.maxArrayTextureLayers, 256);
    // Compares addresses: a second call under the same context must return the same object.
    EXPECT_EQ(&glLimits(), &limits);
}

TEST_F(GLLimitsTest, ChecksNameTheSizeAndTheLimit) {
    // Tests the exact edge on whatever driver runs it. With a limit of 16384, a side of 16384 is
    // accepted and 16385 is refused with "T 16385 x 1" in the message.
    const int max = glLimits().maxTextureSize;
    const std::string limit = std::to_string(max) + " x " + std::to_string(max);
    const std::string above = std::to_string(max + 1);
    struct Case {
        std::function<void()> check;
        std::string message;  // empty: accepted
    };
    // One side over the limit is enough for a refusal. Zero is accepted as a texture side but not
    // as a layer count, and a negative side has its own message. 1 << 30 still fits an int, while
    // the product of two such sides does not fit 32 bits.
    const Case cases[] = {
        {[&] { checkTextureSize({max, max}, "T"); }, ""},
        {[&] { checkTextureSize({0, 0}, "T"); }, ""},
        {[&] { checkTextureSize({max + 1, 1}, "T"); },
         "T " + above + " x 1 is above this OpenGL context's limit of " + limit + " (GL_MAX_TEXTURE_SIZE)"},
        {[&] { checkTextureSize({1, 1 << 30}, "T"); }, "T 1 x 1073741824 is above this OpenGL context's limit of " + limit + " (GL_MAX_TEXTURE_SIZE)"},
        {[&] { checkTextureSize({-1, 4}, "T"); }, "T -1 x 4 is negative"},
        {[&] { checkFrameBufferSize({1 << 30, 1 << 30}, "F"); }, "F 1073741824 x 1073741824 is above this OpenGL context's limit of " + limit + " (GL_MAX_TEXTURE_SIZE)"},
        {[&] { checkTextureArraySize({4, 4}, 1, "A"); }, ""},
        {[&] { checkTextureArraySize({4, 4}, glLimits().maxArrayTextureLayers + 1, "A"); },
         "A: " + std::to_string(glLimits().maxArrayTextureLayers + 1) + " layers is above this OpenGL context's limit of " +
             std::to_string(glLimits().maxArrayTextureLayers) + " (GL_MAX_ARRAY_TEXTURE_LAYERS)"},
        {[&] { checkTextureArraySize({4, 4}, 0, "A"); }, "A: 0 layers is below 1"},
        {[&] { checkTextureArraySize({max + 1, 4}, 1, "A"); }, "GL_MAX_TEXTURE_SIZE"},
    };
    for (const Case& c : cases) {
        if (c.message.empty()) {
            EXPECT_NO_THROW(c.check());
        } else {
            const std::string got = refusal(c.check);
            // Looks for a substring, so a case may give just part of the message, as the last one
            // does with the limit's name.
            EXPECT_NE(got.find(c.message), std::string::npos) << got;
        }
    }
}

TEST_F(GLLimitsTest, ObjectsRefuseSizesAboveTheLimitAndKeepTheirState) {
    const int max = glLimits().maxTextureSize;
    EXPECT_NE(refusal([] { FrameBufferObject fb({1 << 30, 1}); }).find("The frame buffer size 1073741824 x 1"),
              std::string::npos);

    Camera camera;
    camera.setViewportSize({32, 16});
    // The state after a successful resize is kept here, to be compared after each refusal below.
    const auto frameBuffer = camera.getSceneFrameBuffer();
    const glm::mat4 projection = camera.getProjection();
    // Too wide, too high by one, and both at once, so that neither side goes unchecked.
    for (const glm::ivec2 size : {glm::ivec2(1 << 30, 1), glm::ivec2(1, max + 1), glm::ivec2(1 << 30, 1 << 30)}) {
        const std::string got = refusal([&] { camera.setViewportSize(size); });
        // rfind with position 0 can match only at the start, so this tests that the message begins
        // with the given text.
        EXPECT_EQ(got.rfind("The camera viewport size " + std::to_string(size.x) + " x " + std::to_string(size.y), 0), 0u)
            << got;
        EXPECT_EQ(camera.getSceneFrameBuffer(), frameBuffer);
        EXPECT_EQ(camera.getViewportSize(), glm::ivec2(32, 16));
        EXPECT_EQ(camera.getProjection(), projection);
    }
    // A refusal must not leave the camera stuck: a size within the limits still works afterwards.
    camera.setViewportSize({8, 8});
    EXPECT_EQ(camera.getViewportSize(), glm::ivec2(8, 8));

    // A surface wider than a texture may be: refused before the upload, the texture stays empty.
    auto wide = ut::createSurface(max + 1, 1);
    Texture texture;
    // The whole message is compared here, not a part of it.
    EXPECT_EQ(refusal([&] { texture.loadFromSurface(*wide); }),
              "The texture size " + std::to_string(max + 1) + " x 1 is above this OpenGL context's limit of " +
                  std::to_string(max) + " x " + std::to_string(max) + " (GL_MAX_TEXTURE_SIZE)");
    EXPECT_EQ(texture.width, 0);
    EXPECT_EQ(texture.height, 0);
    // The same texture object must still accept a surface that fits. The temporary surface lives
    // until the end of this statement, so it outlasts the call.
    texture.loadFromSurface(*ut::createSurface(3, 2));
    EXPECT_EQ(texture.width, 3);
}
