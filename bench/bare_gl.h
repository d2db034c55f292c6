/*
 * Compiles shaders, links programs and runs a two-pass frame. The BareWindow constructor builds
 * the context first and then the GL objects that depend on it, sending its screen shaders through
 * bareProgram and bareShader. A frame is beginScene, the caller's own draws, then present, which
 * samples the colour texture those draws filled. Setup failures in SDL or in a shader compile
 * print or exit at once, so callers get no error value to check.
 */
#pragma once
// The least a bare SDL2 + OpenGL 3.3 program needs to be measured against the
// engine: a window with a core context, a scene frame buffer (colour and depth
// textures) and the pass that draws the scene's colour over the window.
// Header-only, for the bare baseline programs under bench/.
#include <cstdio>
#include <cstdlib>

#include <SDL.h>
#include <SDL_opengl.h>

// Needs a current GL context. A failed compile ends the process with status 1, so a returned name
// belongs to a compiled shader.
inline GLuint bareShader(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to 1023 characters plus the terminating zero.
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
        std::exit(1);
    }
    return s;
}

inline GLuint bareProgram(const char* vertex, const char* fragment) {
    GLuint program = glCreateProgram();
    glAttachShader(program, bareShader(GL_VERTEX_SHADER, vertex));
    glAttachShader(program, bareShader(GL_FRAGMENT_SHADER, fragment));
    glLinkProgram(program);
    return program;
}

class BareWindow {
public:
    BareWindow(int w, int h) : w(w), h(h) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) std::exit(1);
        // Context attributes take effect when the context is created, so they are set before the
        // window and context exist.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, SDL_WINDOW_OPENGL);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!window || !context) {
            std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
            std::exit(1);
        }
        SDL_GL_SetSwapInterval(1);  // as the engine's window
        glEnable(GL_DEPTH_TEST);
        // Culling also applies to the window quad, so its strip must wind counter-clockwise:
        // (-1,-1), (1,-1), (-1,1) does.
        glEnable(GL_CULL_FACE);

        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter wants mipmaps. With level 0 alone the texture would be
        // incomplete when present samples it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glGenTextures(1, &depth);
        glBindTexture(GL_TEXTURE_2D, depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        // Four corners as x, y, u, v. The stride is 16 bytes and u, v start at byte 8.
        const float quad[] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
        glGenVertexArrays(1, &screenVao);
        glBindVertexArray(screenVao);
        glGenBuffers(1, &screenVbo);
        glBindBuffer(GL_ARRAY_BUFFER, screenVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
        glEnableVertexAttribArray(1);
        glBindVertexArray(0);
        screenProgram = bareProgram(
            "#version 330\nlayout(location=0) in vec2 p; layout(location=1) in vec2 t; out vec2 uv;"
            "void main(){ uv = t; gl_Position = vec4(p, 0.0, 1.0); }",
            "#version 330\nin vec2 uv; uniform sampler2D tex; out vec4 c; void main(){ c = texture(tex, uv); }");
    }

    // The context goes before the window it was made for, and takes the textures, buffers and
    // program with it.
    ~BareWindow() {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // Polls the events, binds and clears the scene frame buffer.
    void beginScene() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, w, h);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Draws the scene's colour over the window and swaps.
    void present() {
        // Leaving the scene frame buffer first matters: sampling its colour texture while it is
        // still the draw target would be undefined.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(screenProgram);
        glBindTexture(GL_TEXTURE_2D, color);
        glBindVertexArray(screenVao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        SDL_GL_SwapWindow(window);
    }

    int w, h;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint color = 0, depth = 0, fbo = 0, screenVao = 0, screenVbo = 0, screenProgram = 0;
};
