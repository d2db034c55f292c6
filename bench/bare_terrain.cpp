// Baseline for the terrain benchmark: a plain SDL + OpenGL 3.3 program that
// draws an n x n terrain mesh of the engine's layout (six unshared vertices
// per cell; a positions, a normals and a colours block) with the engine's
// terrain shaders into an off-screen frame buffer, shows that over the window
// with one textured quad and swaps. One glDrawArrays per frame.
//
//   bench_bare_terrain SHADER_DIR W H N FRAMES px py pz dx dy dz ux uy uz
//
// Prints the median milliseconds per frame and the minor page faults per
// frame, over the frames after a warm-up.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <SDL.h>
#include <SDL_opengl.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/heap.h"

// Puts the version line in front, since GLSL wants it before anything else. The body must
// therefore not bring its own.
static GLuint compile(GLenum type, const std::string& body) {
    const std::string src = "#version 330\n" + body;
    const char* text = src.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
}

// Reads the whole file into a string. A file that can't be opened gives an empty one.
static std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

static GLuint link(const std::string& vs, const std::string& fs) {
    GLuint p = glCreateProgram();
    glAttachShader(p, compile(GL_VERTEX_SHADER, vs));
    glAttachShader(p, compile(GL_FRAGMENT_SHADER, fs));
    glLinkProgram(p);
    return p;
}

// A running total for the whole process since it started, so main takes the difference of two
// readings.
static long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

int main(int argc, char** argv) {
    if (argc < 16) {
        std::fprintf(stderr, "usage: %s SHADER_DIR W H N FRAMES RETAIN px py pz dx dy dz ux uy uz\n", argv[0]);
        return 2;
    }
    const std::string shaders = argv[1];
    const int w = std::atoi(argv[2]), h = std::atoi(argv[3]), n = std::atoi(argv[4]), frames = std::atoi(argv[5]);
    // A non-zero RETAIN turns on heap retention before the large allocations below, and the run
    // stops if that fails.
    if (std::atoi(argv[6]) != 0 && !retainFreedHeap()) return 1;
    float v[9];
    // Nine floats from argv[7] to argv[15], which the argc check above guarantees: eye, view
    // direction, up.
    for (int i = 0; i < 9; ++i) v[i] = std::strtof(argv[7 + i], nullptr);
    const glm::vec3 eye(v[0], v[1], v[2]), dir(v[3], v[4], v[5]), up(v[6], v[7], v[8]);

    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!window || !context) return 1;
    SDL_GL_SetSwapInterval(1);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);

    // The scene frame buffer: RGBA colour and 24-bit depth textures.
    GLuint color, depth, fbo;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    // Without mipmaps the default filter would leave this texture incomplete for the window pass.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The mesh: heights 3 sin(0.11 x) cos(0.07 y), central-difference normals,
    // one colour.
    const int nv = n + 1;
    // n cells need n + 1 grid points a side. The size_t casts keep the products from overflowing
    // int on large n.
    std::vector<float> heights(size_t(nv) * nv);
    for (int x = 0; x < nv; ++x)
        for (int y = 0; y < nv; ++y) heights[size_t(x) * nv + y] = 3.0f * std::sin(x * 0.11f) * std::cos(y * 0.07f);
    // Clamps to the grid, so a normal at the border uses the border height itself in place of the
    // missing neighbour.
    auto height = [&](int x, int y) {
        return heights[size_t(std::clamp(x, 0, n)) * nv + size_t(std::clamp(y, 0, n))];
    };
    const size_t cells = size_t(n) * n, verts = 6 * cells;
    // Ten floats a vertex: 3 position, 3 normal, 4 colour. For n = 512 that is 1,572,864 vertices
    // and 62,914,560 bytes.
    std::vector<float> data(verts * 10);
    // Each pointer starts at its own block and walks forward through it, so the loops below must
    // write exactly verts vertices.
    float* pos = data.data();
    float* nor = pos + verts * 3;
    float* col = nor + verts * 3;
    // Triangles (0,0) (1,0) (0,1) and (0,1) (1,0) (1,1). Both are counter-clockwise seen from +z,
    // so culling keeps them for a camera above.
    const int cornerX[6] = {0, 1, 0, 0, 1, 1}, cornerY[6] = {0, 0, 1, 1, 0, 1};
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            for (int k = 0; k < 6; ++k) {
                const int gx = x + cornerX[k], gy = y + cornerY[k];
                // The two height differences span two cells, hence the 2 in z. Flat ground gives
                // (0, 0, 1); a rise of 1 per cell along x gives (-2, 0, 2), normalised to about
                // (-0.71, 0, 0.71).
                const glm::vec3 nn = glm::normalize(glm::vec3(height(gx - 1, gy) - height(gx + 1, gy),
                                                              height(gx, gy - 1) - height(gx, gy + 1), 2.0f));
                *pos++ = float(gx), *pos++ = float(gy), *pos++ = height(gx, gy);
                *nor++ = nn.x, *nor++ = nn.y, *nor++ = nn.z;
                *col++ = 64 / 255.0f, *col++ = 135 / 255.0f, *col++ = 45 / 255.0f, *col++ = 1.0f;
            }
        }
    }
    GLuint vao, vbo;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_DYNAMIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Byte offsets of the blocks: normals follow 3 floats (12 bytes) per vertex, colours follow 6
    // floats (24 bytes).
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(verts * 12));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(verts * 24));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // The buffer object has its own copy by now. Assigning an empty vector gives up the large
    // allocation before the index list is built, where clear() would keep it.
    data = std::vector<float>();
    GLuint ibo;
    {
        std::vector<GLuint> indices(verts);
        // The indices are just 0, 1, 2 and so on, because no vertex is shared. The indexed draw
        // therefore walks the buffer in order.
        for (size_t i = 0; i < verts; ++i) indices[i] = GLuint(i);
        glGenBuffers(1, &ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(verts * sizeof(GLuint)), indices.data(), GL_STATIC_DRAW);
    }
    // The vertex array is unbound before the index buffer. An element buffer binding belongs to
    // the bound vertex array, so the other order would strip it from vao.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const GLuint terrain = link(readText(shaders + "/heightmap.vert"), readText(shaders + "/heightmap.frag"));

    // The window pass: one textured quad.
    const float quad[] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
    GLuint quadVao, quadVbo;
    glGenVertexArrays(1, &quadVao);
    glBindVertexArray(quadVao);
    glGenBuffers(1, &quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    // One vec4 per corner, position in x, y and texture coordinate in z, w, unlike BareWindow's
    // two vec2 attributes.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const GLuint screen = link(readText(shaders + "/2D_shaders/2D.vert"), readText(shaders + "/2D_shaders/simpleTexture.frag"));

    // dir is a direction, not a point, so the look-at target is eye + dir. The matrix is fixed for
    // the whole run.
    const glm::mat4 mvp = glm::perspective(glm::radians(45.0f), float(w) / float(h), 1.0f, 1000.0f) *
                          glm::lookAt(eye, eye + dir, up);
    // A fifth of the frames, at most ten: 30 frames warm up for 6, 500 for 10. They run on top of
    // FRAMES, so FRAMES samples remain.
    const int warmup = std::min(frames / 5, 10);
    std::vector<double> times;
    long faults = 0;
    auto last = std::chrono::steady_clock::now();
    for (int i = 0; i < frames + warmup; ++i) {
        // Read before the first counted frame does any work, so the faults of setup and warm-up
        // drop out of the difference.
        if (i == warmup) faults = minorFaults();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, w, h);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(terrain);
        // The uniform locations are looked up by name each frame, so that cost is part of the
        // measured time.
        glUniformMatrix4fv(glGetUniformLocation(terrain, "MVP"), 1, GL_FALSE, glm::value_ptr(mvp));
        glUniform3f(glGetUniformLocation(terrain, "originOffset"), 0, 0, 0);
        glUniform1i(glGetUniformLocation(terrain, "useColor"), 1);
        glUniform1i(glGetUniformLocation(terrain, "noNormal"), 0);
        glBindVertexArray(vao);
        // Has to be bound again each frame, because the unbind after the draw happens while vao is
        // still bound and so clears its index buffer.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glDrawElements(GL_TRIANGLES, GLsizei(verts), GL_UNSIGNED_INT, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(screen);
        // The scene frame buffer is no longer bound here, so its colour texture may be sampled.
        glBindTexture(GL_TEXTURE_2D, color);
        glBindVertexArray(quadVao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(0);
        SDL_GL_SwapWindow(window);
        const auto now = std::chrono::steady_clock::now();
        // A sample runs from the end of one swap to the end of the next, so it holds event
        // polling, both passes and any wait for the display under swap interval 1.
        if (i >= warmup) times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    faults = minorFaults() - faults;
    // Partial sorting is enough for the median. With an even count this is the upper of the middle
    // two: for 100 samples, the 51st smallest.
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    std::printf("%.6f %.3f\n", times[times.size() / 2], double(faults) / frames);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
