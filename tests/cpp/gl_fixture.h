#pragma once
// A hidden SDL offscreen window with its own OpenGL 3.3 core context, made by
// the engine's context owner for the test's duration.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>

#include "opengl/frame_buffer.h"
#include "opengl/gl_context.h"
#include "opengl/rectangles.h"

// Test seam of the context owner: hides the context from the guard for a
// scope without ending it (each change is a new generation, as for the owner).
struct GLContextTestAccess {
    static void set(SDL_GLContext context, SDL_Window* window) { glContext.set(context, window); }
};

class HiddenContext {
public:
    HiddenContext() : context(glContext.get()), window(glContext.creator()) { GLContextTestAccess::set(nullptr, nullptr); }
    ~HiddenContext() { GLContextTestAccess::set(context, window); }
    HiddenContext(const HiddenContext&) = delete;
    HiddenContext& operator=(const HiddenContext&) = delete;

private:
    SDL_GLContext context;
    SDL_Window* window;
};

class GLTest : public ::testing::Test {
protected:
    // Ends the test's context and makes a new one on the same window.
    void remakeContext() {
        glContext.end();
        ASSERT_NO_THROW(glContext.create(window));
    }

    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        IMG_Init(IMG_INIT_PNG);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window = SDL_CreateWindow("test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        ASSERT_NO_THROW(glContext.create(window));
    }

    void TearDown() override {
        glContext.end();
        if (window) SDL_DestroyWindow(window);
        IMG_Quit();
        SDL_Quit();
    }

    static GLint getInt(GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    // Fills the texture with n x n RGBA pixels (nearest filtering), draws it with
    // a full-screen TexturedRectangle into a size x size frame buffer and
    // returns that buffer's RGBA bytes, bottom row first.
    static std::vector<Uint8> drawTexture(const std::shared_ptr<Texture>& texture, const Uint8* pixels, int n,
                                          int size) {
        texture->bind();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        Texture::unbind();
        FrameBufferObject target({size, size});
        target.bind();
        glViewport(0, 0, size, size);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        TexturedRectangle(texture, {-1, -1, 2, 2}).draw();
        std::vector<Uint8> out(static_cast<size_t>(size * size * 4));
        glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        FrameBufferObject::unbind();
        return out;
    }

    SDL_Window* window = nullptr;
};

// A temporary folder used as ZIRV_SOURCE_PATH, with files written below shaders/.
class ShaderRoot {
public:
    ShaderRoot() {
        char pattern[] = "/tmp/zirv_shaders_XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root / "shaders");
        const char* old = std::getenv("ZIRV_SOURCE_PATH");
        if (old) previous = old, hadPrevious = true;
        setenv("ZIRV_SOURCE_PATH", root.c_str(), 1);
    }
    ~ShaderRoot() {
        if (hadPrevious)
            setenv("ZIRV_SOURCE_PATH", previous.c_str(), 1);
        else
            unsetenv("ZIRV_SOURCE_PATH");
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    void write(const std::string& name, const std::string& text) const {
        std::filesystem::path path = root / "shaders" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // The ZIRV_SOURCE_PATH in effect before (the source tree under ctest).
    const std::string& previousRoot() const { return previous; }

    std::filesystem::path root;

private:
    std::string previous;
    bool hadPrevious = false;
};
