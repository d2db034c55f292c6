// Baseline for the main-loop benchmark: the least an SDL + OpenGL 3.3 loop
// does per frame (clear an off-screen frame buffer, draw it over the window
// with one textured quad, swap). Prints milliseconds per frame.
//
//   bench_bare_loop WIDTH HEIGHT FRAMES
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <SDL.h>
#include <SDL_opengl.h>

// GL copies the source during glShaderSource, so src need only live for the call. The null length
// array means the string is read up to its terminating NUL.
static GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

int main(int argc, char** argv) {
    // Arguments are positional, so giving a frame count means giving both sizes first. Absent ones
    // fall back to 1024, 768 and 500.
    const int w = argc > 1 ? std::atoi(argv[1]) : 1024, h = argc > 2 ? std::atoi(argv[2]) : 768;
    const int frames = argc > 3 ? std::atoi(argv[3]) : 500;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    // GL attributes apply to windows and contexts created afterwards, so this has to precede both.
    // A core profile also makes the vertex array object below mandatory for drawing.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, SDL_WINDOW_OPENGL);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!window || !context) return 1;
    // With an interval of 1 the swap waits for the vertical retrace where the driver honours it,
    // so a 60 Hz display holds the result near 16.7 ms per frame.
    SDL_GL_SetSwapInterval(1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);

    GLuint color, depth, fbo;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps. Only level 0 exists here, so without this line
    // the texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Each vertex is x, y, u, v. In strip order the corners give two counter-clockwise triangles,
    // which face culling keeps; swapping two vertices would make the quad vanish.
    const float quad[] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
    GLuint vao, vbo;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    // The stride is 4 floats of 4 bytes, 16 in all; the texture coordinates start after the first
    // two floats, at byte 8.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(1);
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER,
        "#version 330\nlayout(location=0) in vec2 p; layout(location=1) in vec2 t; out vec2 uv;"
        "void main(){ uv = t; gl_Position = vec4(p, 0.0, 1.0); }"));
    // The sampler is not assigned, so it keeps its initial value 0, the texture unit that the loop
    // binds color to.
    glAttachShader(program, compile(GL_FRAGMENT_SHADER,
        "#version 330\nin vec2 uv; uniform sampler2D tex; out vec4 c; void main(){ c = texture(tex, uv); }"));
    glLinkProgram(program);

    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        SDL_Event e;
        // Events are drained and dropped to keep the window responsive. A close request does not
        // end the run; only the frame count does.
        while (SDL_PollEvent(&e)) {}
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, w, h);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The quad lies at depth 0.5, and the default GL_LESS test would reject it against a 0.5
        // left by an earlier frame, so depth is cleared here too.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glBindTexture(GL_TEXTURE_2D, color);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(window);
    }
    // Waits for the commands still queued on the GPU, so that their time falls inside the measured
    // span.
    glFinish();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.6f\n", ms / frames);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
