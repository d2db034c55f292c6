// OpenGL wrappers: the context guard, textures, frame buffers, and names of
// ended contexts.

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "opengl/camera.h"
#include "opengl/frame_buffer.h"
#include "opengl/gl_object.h"
#include "opengl/program.h"
#include "opengl/rectangles.h"
#include "opengl/texture.h"
#include "tests/cpp/gl_fixture.h"

namespace {

// Checks the OpenGL wrappers against the one global glContext: what they do without a context,
// with a live one, and after one context replaces another. Without a context, callables from a
// table must throw a fixed message. With one, textures go from a generated surface to a file,
// through the Texture class and back out of GL, where the bytes are compared with the generating
// formula. The remaining tests end or remake the context on purpose, so the tests here share its
// state and depend on what the fixture sets up. Many also check that bindings and pixel store
// settings are back at their defaults.
const char* const kNoContext =
    "Trying to access OpenGL functions without having a valid gl context. Please create a Window.";

// One guarded action: make constructs a wrapper or calls a camera method, and name labels it in a
// failure trace.
struct GuardCase {
    const char* name;
    std::function<void()> make;
};

// The lambdas only run when a test calls make, so building the list needs no context. The
// arguments are chosen so that a late guard would show: the missing file would raise the loader's
// own message instead, and the null texture must not be used before the check.
const std::vector<GuardCase>& guardCases() {
    static const std::vector<GuardCase> cases = {
        {"Texture", [] { Texture t; }},
        {"TextureFromFile", [] { Texture t("/nonexistent.png"); }},
        {"TextureArray", [] { TextureArray t; }},
        {"VertexArrayObject", [] { VertexArrayObject o; }},
        {"VertexBufferObject", [] { VertexBufferObject o; }},
        {"IndexBufferObject", [] { IndexBufferObject o; }},
        {"FrameBufferObject", [] { FrameBufferObject f({4, 4}); }},
        {"Program", [] { Program p("2D_shaders/2D.vert", "2D_shaders/simpleTexture.frag"); }},
        {"TexturedRectangle", [] { TexturedRectangle r(nullptr, {-1, -1, 2, 2}); }},
        {"ColoredRectangles", [] { ColoredRectangles r(true, {1, 1, 1, 1}); }},
        {"CameraReadBack", [] { Camera().screenToWorldPos({0, 0}); }},
        {"CameraViewport", [] { Camera().setViewportSize({8, 8}); }},
    };
    return cases;
}

// Passes only for a std::runtime_error with exactly this text. Another exception type escapes the
// helper and gtest reports it as a failure of the running test.
void expectGuardMessage(const std::function<void()>& make) {
    try {
        make();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), kNoContext);
    }
}

}  // namespace

TEST(GLContextGuard, EveryWrapperRefusesWithoutContext) {
    // The table means nothing while a context exists, so the test stops here if an earlier one in
    // the same process left its context behind.
    ASSERT_EQ(glContext, nullptr);
    for (const GuardCase& c : guardCases()) {
        SCOPED_TRACE(c.name);
        expectGuardMessage(c.make);
    }
}

class GLObjects : public GLTest {};

// The generation rises by one when a context is made and by one when it ends, while calls that
// change nothing leave it alone. Starting from first, the test goes end (+1), create (+2), release
// of the creating window (+3).
TEST_F(GLObjects, EveryChangeOfTheContextIsANewGeneration) {
    const uint64_t first = glContext.generation();
    EXPECT_EQ(glContext.creator(), window);
    glContext.create(window);  // one exists: it stays
    EXPECT_EQ(glContext.generation(), first);
    glContext.end();
    EXPECT_EQ(glContext, nullptr);
    EXPECT_EQ(glContext.creator(), nullptr);
    EXPECT_EQ(glContext.generation(), first + 1);
    glContext.end();  // nothing left to end
    EXPECT_EQ(glContext.generation(), first + 1);
    glContext.create(window);  // a context at a reused address is still a new one
    EXPECT_EQ(glContext.generation(), first + 2);

    SDL_Window* other = SDL_CreateWindow("other", 0, 0, 8, 8, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(other, nullptr) << SDL_GetError();
    glContext.releaseWindow(other);  // neither made on it nor current there
    SDL_DestroyWindow(other);
    EXPECT_EQ(glContext.generation(), first + 2);
    // Releasing the window the context was made on ends the context, so it counts as a change just
    // as end() does.
    glContext.releaseWindow(window);
    EXPECT_EQ(glContext, nullptr);
    EXPECT_EQ(glContext.generation(), first + 3);
}

// The earlier guard test never had a context. Here a texture is made first, so the refusals that
// follow come from end(), and the inner scope destroys that texture while its context is still
// alive.
TEST_F(GLObjects, GuardAfterTheContextWasCleared) {
    { Texture alive; EXPECT_NE(alive.id, 0u); }
    glContext.end();
    expectGuardMessage([] { Texture t; });
    expectGuardMessage([] { FrameBufferObject f({4, 4}); });
}

// A default Texture already owns a GL name, but has no size or path until something is loaded.
TEST_F(GLObjects, EmptyTexture) {
    Texture t;
    EXPECT_NE(t.id, 0u);
    EXPECT_EQ(t.width, 0);
    EXPECT_EQ(t.height, 0);
    EXPECT_EQ(t.getFilePath(), "");
}

// --- textures from files ------------------------------------------------------

class TextureFiles : public GLTest {
protected:
    // The base fixture comes first. mkdtemp replaces the X characters in place, so the pattern
    // must be a writable array and not a pointer to a literal.
    void SetUp() override {
        GLTest::SetUp();
        char pattern[] = "/tmp/zirv_textures_XXXXXX";
        dir = mkdtemp(pattern);
    }
    // The error_code overload of remove_all reports failure without throwing, so the base teardown
    // still runs when the directory can't be removed.
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        GLTest::TearDown();
    }

    // A w x h surface of the format whose byte i of pixel (x, y) is 10 y + x + 50 i.
    static std::shared_ptr<SDL_Surface> pattern(Uint32 format, int w, int h) {
        std::shared_ptr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 0, format), SDL_FreeSurface);
        const int bpp = s->format->BytesPerPixel;
        auto* px = static_cast<Uint8*>(s->pixels);
        // Rows are addressed through pitch because SDL may pad them: five RGB24 pixels take 15
        // bytes, but the next row can start at 16. The largest value the 5 x 3 cases produce is 20
        // + 4 + 150 = 174, so the cast to a byte loses nothing and expectPattern can compare plain
        // ints.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int i = 0; i < bpp; ++i) px[y * s->pitch + x * bpp + i] = static_cast<Uint8>(10 * y + x + 50 * i);
        return s;
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // The texture's level 0, rows packed tightly.
    static std::vector<Uint8> readBack(const Texture& t, GLenum format, int bpp) {
        // The buffer is sized from the wrapper's own width and height, so this helper only suits
        // textures filled by a loader that records them.
        std::vector<Uint8> data(static_cast<size_t>(t.width * t.height * bpp));
        t.bind();
        // With the default alignment of 4, GL would place 15-byte rows 16 bytes apart and write
        // past the end of the tightly sized vector. The default is put back afterwards for later
        // reads.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, data.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        Texture::unbind();
        return data;
    }

    // Expects tight rows, as readBack returns them. A failed ASSERT leaves only this helper, so
    // the calling test goes on.
    static void expectPattern(const std::vector<Uint8>& data, int w, int h, int bpp) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int i = 0; i < bpp; ++i)
                    ASSERT_EQ(data[(y * w + x) * bpp + i], 10 * y + x + 50 * i) << x << "," << y << "," << i;
    }

    std::filesystem::path dir;
};

// glFormat must name the channels in the order that format stores them in memory, because the
// bytes read back are compared one by one with those of the surface.
struct TrueColorCase {
    Uint32 format;
    GLenum glFormat;
    int bpp;
};

// gtest finds this by argument lookup and prints the format's name in place of the raw bytes of
// the struct.
void PrintTo(const TrueColorCase& c, std::ostream* os) { *os << SDL_GetPixelFormatName(c.format); }

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one from TextureFiles.
class TextureTrueColor : public TextureFiles, public ::testing::WithParamInterface<TrueColorCase> {};

TEST_P(TextureTrueColor, LoadsPixelsSizeAndPath) {
    const TrueColorCase c = GetParam();
    // Odd width: the 24-bit rows are padded in the surface.
    auto source = pattern(c.format, 5, 3);
    const std::string file = path("image.png");
    // PNG is lossless, so the pattern written here must come back byte for byte.
    ASSERT_EQ(IMG_SavePNG(source.get(), file.c_str()), 0) << SDL_GetError();

    Texture t(file);
    EXPECT_EQ(t.width, 5);
    EXPECT_EQ(t.height, 3);
    EXPECT_EQ(t.getFilePath(), file);
    expectPattern(readBack(t, c.glFormat, c.bpp), 5, 3, c.bpp);

    t.bind();
    GLint minFilter = 0, levels = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    // The variable holds the width of level 2, not a count. From 5 x 3 the chain is 2 x 1, then 1
    // x 1, so the width is 1; a level that was never made would report 0.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &levels);  // mipmaps exist
    Texture::unbind();
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(levels, 1);
    EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), 0);
    // The upload has to leave the unpack alignment at GL's default of 4, since it is context state
    // that later uploads share.
    EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 4);
}

INSTANTIATE_TEST_SUITE_P(Formats, TextureTrueColor,
                         ::testing::Values(TrueColorCase{SDL_PIXELFORMAT_RGB24, GL_RGB, 3},
                                           TrueColorCase{SDL_PIXELFORMAT_RGBA32, GL_RGBA, 4}),
                         [](const auto& info) { return std::string(info.param.bpp == 3 ? "RGB" : "RGBA"); });

// A row holds 15 bytes of pixels. The unpack alignments GL offers (1, 2, 4, 8) turn that into
// strides of 15 or 16 only, so pitches 17 and 24 pass only if the loader handles the pitch in some
// other way.
TEST_F(TextureFiles, RowsOfAnyPitchUploadCorrectly) {
    for (int pitch : {15, 16, 17, 24}) {  // tight, padded to 4, odd, padded to 8
        SCOPED_TRACE(pitch);
        auto tight = pattern(SDL_PIXELFORMAT_RGB24, 5, 3);
        // The filler is 238, above the largest pattern value here (20 + 4 + 100 = 124), so padding
        // taken for pixels can't match by chance.
        std::vector<Uint8> bytes(static_cast<size_t>(pitch * 3), 0xEE);
        for (int y = 0; y < 3; ++y)
            std::memcpy(&bytes[y * pitch], static_cast<Uint8*>(tight->pixels) + y * tight->pitch, 15);
        // SDL does not copy these pixels: the surface points into bytes, which must outlive it.
        // Declaration order ensures that, as s is destroyed first.
        std::shared_ptr<SDL_Surface> s(
            SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), 5, 3, 24, pitch, SDL_PIXELFORMAT_RGB24), SDL_FreeSurface);
        Texture t;
        t.loadFromSurface(*s);
        expectPattern(readBack(t, GL_RGB, 3), 5, 3, 3);
        EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 4);
    }
}

TEST_F(TextureFiles, FormatErrors) {
    struct Case {
        Uint32 format;
        bool png;
        const char* message;
    };
    const Case cases[] = {
        {SDL_PIXELFORMAT_INDEX8, true, "Error in Texture::loadFromFile: format is not true color"},
        {SDL_PIXELFORMAT_ARGB8888, false, "Error in Texture::loadFromFile: format not handled"},  // blue first
        {SDL_PIXELFORMAT_BGR24, false, "Error in Texture::loadFromFile: format not handled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetPixelFormatName(c.format));
        auto s = pattern(c.format, 4, 4);
        // BMP files store blue first, so the blue-first order survives the trip through the file
        // and reaches the loader.
        const std::string file = path(c.png ? "image.png" : "image.bmp");
        ASSERT_EQ(c.png ? IMG_SavePNG(s.get(), file.c_str()) : SDL_SaveBMP(s.get(), file.c_str()), 0);
        try {
            Texture t(file);
            FAIL() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // The constructor has thrown by now, so this shows that a refused file leaves no texture
        // bound.
        EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), 0);
    }
}

TEST_F(TextureFiles, MissingFileRaisesSdlMessage) {
    const std::string file = path("missing.png");
    try {
        Texture t(file);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STRNE(e.what(), "");
        // Compares with SDL's pending error, so no call that could set another one may come
        // between the throw and this line. The check above keeps two empty strings from passing as
        // a match.
        EXPECT_STREQ(e.what(), SDL_GetError());
    }
}

// --- frame buffers --------------------------------------------------------------

TEST_F(GLObjects, FrameBufferIsCompleteWithItsTextures) {
    FrameBufferObject fb({32, 16});
    EXPECT_EQ(fb.size, glm::ivec2(32, 16));
    // Asserted because the lines below dereference both pointers.
    ASSERT_TRUE(fb.colorTexture && fb.depthTexture);
    EXPECT_NE(fb.colorTexture->id, fb.depthTexture->id);
    // The frame buffer gives its texture storage without going through the Texture loader, so the
    // wrapper's width stays 0. The real size, 32 x 16, is therefore asked of GL further down.
    EXPECT_EQ(fb.colorTexture->width, 0);
    EXPECT_EQ(getInt(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), 0);

    fb.bind();
    // GL reports on the frame buffer that is bound, hence the bind before it.
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint depthBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &depthBits);
    EXPECT_EQ(depthBits, 24);
    FrameBufferObject::unbind();

    fb.colorTexture->bind();
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    Texture::unbind();
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
}

TEST_F(GLObjects, IncompleteFrameBufferThrowsAndUnbinds) {
    try {
        // Zero-sized images can't be attached as complete. As the constructor throws, the object's
        // own destructor never runs, so the bindings checked below must be undone on the way out.
        FrameBufferObject fb({0, 0});
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Error in FrameBufferObject::init, unable to create FBO: "
                               "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT");
    }
    EXPECT_EQ(getInt(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), 0);
}

// statusName is called without an object or a context, so a plain TEST is enough. A code outside
// the table, such as 0x1234, gives an empty name.
TEST(FrameBufferStatus, Names) {
    const std::pair<GLenum, const char*> cases[] = {
        {0x8219, "GL_FRAMEBUFFER_UNDEFINED"},
        {0x8CD6, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT"},
        {0x8CD7, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT"},
        {0x8CDB, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER"},
        {0x8CDC, "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER"},
        {0x8CDD, "GL_FRAMEBUFFER_UNSUPPORTED"},
        {0x8D56, "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE"},
        {0x8DA8, "GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS"},
        {0x8CD5, ""},  // complete is not an error name
        {0x1234, ""},
    };
    for (const auto& [status, name] : cases) EXPECT_EQ(FrameBufferObject::statusName(status), name) << status;
}

// --- names of an ended context ----------------------------------------------------

TEST_F(GLObjects, NamesOfAnEndedContextAreNotDeletedInTheNext) {
    // Held by pointer so that the wrappers outlive their context and can be destroyed at a chosen
    // moment.
    auto oldTexture = std::make_unique<Texture>();
    auto oldBuffer = std::make_unique<VertexBufferObject>();
    const GLuint oldTextureId = oldTexture->id, oldBufferId = oldBuffer->id;

    // The first context ends; a second one takes its place.
    remakeContext();

    Texture newTexture;
    VertexBufferObject newBuffer;
    newBuffer.bind();  // a buffer name exists once bound
    VertexBufferObject::unbind();
    // Asserted because the test depends on the clash: if the new context gave out other numbers, a
    // wrong delete would go unnoticed.
    ASSERT_EQ(newTexture.id, oldTextureId);  // the same numbers name new objects
    ASSERT_EQ(newBuffer.id, oldBufferId);

    // The old wrappers die while the new context is current. A delete call with their numbers
    // would hit the new objects, so they must let go without one.
    oldTexture.reset();
    oldBuffer.reset();
    newTexture.bind();  // likewise for a texture name
    Texture::unbind();
    EXPECT_TRUE(glIsTexture(newTexture.id));
    EXPECT_TRUE(glIsBuffer(newBuffer.id));
}

TEST_F(GLObjects, ProcessProgramsAreRebuiltInANewContext) {
    // Draw a red texture into a frame buffer in two contexts one after the other.
    auto drawRed = [] {
        const Uint8 red[4] = {255, 0, 0, 255};
        const std::vector<Uint8> out = drawTexture(std::make_shared<Texture>(), red, 1, 4);
        // Keeps the first four bytes, one RGBA pixel, as ints so that a mismatch prints as numbers
        // and not as characters.
        return std::vector<int>(out.begin(), out.begin() + 4);
    };
    EXPECT_EQ(drawRed(), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Programs kept for the whole process were built in the context that ends here. The second
    // draw gives red without a GL error only if they are built again.
    remakeContext();

    EXPECT_EQ(drawRed(), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
