// Cost of the camera's depth read-back (Camera::screenToWorldPos) and of one
// TexturedRectangle draw at 1024 x 768, each against the bare OpenGL calls
// that do the same work, measured in the same run; prints the ratios.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <SDL.h>

#include "opengl/camera.h"
#include "opengl/frame_buffer.h"
#include "opengl/rectangles.h"

namespace {

constexpr int W = 1024, H = 768;

// Filled once by setUp and shared by all benchmarks, which use it without a null check. setUp must
// therefore run before them.
struct Scene {
    SDL_Window* window = nullptr;
    std::shared_ptr<Camera> camera;
    std::shared_ptr<FrameBufferObject> target;
    std::unique_ptr<TexturedRectangle> quad;
    GLuint bareProgram = 0;
};

Scene* scene = nullptr;

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

// Position in v.xy and texture coordinate in v.zw at location 0. The layout has to fit
// TexturedRectangle's vertex array, because the bare benchmarks draw with that array and not with
// one of their own.
GLuint bareProgram() {
    const char* vs =
        "#version 330\nlayout(location = 0) in vec4 v; out vec2 uv;"
        "void main() { uv = v.zw; gl_Position = vec4(v.xy, 0.0, 1.0); }\n";
    const char* fs =
        "#version 330\nin vec2 uv; uniform sampler2D tex; out vec4 c;"
        "void main() { c = texture(tex, uv); }\n";
    GLuint p = glCreateProgram();
    glAttachShader(p, compile(GL_VERTEX_SHADER, vs));
    glAttachShader(p, compile(GL_FRAGMENT_SHADER, fs));
    glLinkProgram(p);
    return p;
}

// The order counts: context attributes before the window, the context before any engine object
// that makes GL calls, and the camera before the quad that samples its colour texture.
void setUp() {
    SDL_Init(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    scene = new Scene;
    scene->window = SDL_CreateWindow("bench", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    try {
        // Turns a null window into the same exception path as a failed context, so both print
        // their reason and exit with status 1.
        if (!scene->window) throw std::runtime_error(SDL_GetError());
        glContext.create(scene->window);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "no GL context: %s\n", e.what());
        std::exit(1);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    scene->camera = std::make_shared<Camera>();
    // The camera sits 100 units up the z axis and looks straight down it, with +y as up.
    scene->camera->setTargetPosition({0, 0, 100});
    scene->camera->setTargetDirection({0, 0, -1});
    scene->camera->setTargetUpVector({0, 1, 0});
    scene->camera->setViewportSize({W, H});
    // A target of its own for the two draw benchmarks. The quad samples the camera's colour
    // texture, so drawing here keeps source and destination apart.
    scene->target = std::make_shared<FrameBufferObject>(glm::ivec2(W, H));
    scene->quad = std::make_unique<TexturedRectangle>(scene->camera->getColorTexture(), glm::vec4(-1, -1, 2, 2));
    scene->bareProgram = bareProgram();
    glViewport(0, 0, W, H);
}

// Asks for the centre pixel, the same one the bare version reads. DoNotOptimize keeps the unused
// result from being optimised away.
void BM_ScreenToWorldPos(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(scene->camera->screenToWorldPos({W / 2, H / 2}));
}

// The same work with bare calls: bind, clear, one full-screen quad of the
// depth texture, a one-pixel read-back.
void BM_BareReadBack(benchmark::State& state) {
    // Borrows the camera's own frame buffer and depth quad, so both sides of the ratio work on the
    // same objects.
    const FrameBufferObject& fb = *scene->camera->depthFrameBuffer;
    const TexturedRectangle& quad = *scene->camera->depthRectangle;
    unsigned char rgba[4];
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, fb.id);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(scene->bareProgram);
        glBindVertexArray(quad.vertexArray.id);
        glBindTexture(GL_TEXTURE_2D, quad.texture->id);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // Reading into client memory waits for the draw to finish, so this loop needs no glFinish.
        // One RGBA pixel fills the four bytes of rgba.
        glReadPixels(W / 2, H / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        benchmark::DoNotOptimize(rgba[0]);
    }
}

void BM_TexturedRectangleDraw(benchmark::State& state) {
    // Bound once outside the loop, so the binding isn't part of the time per draw.
    scene->target->bind();
    for (auto _ : state) {
        scene->quad->draw();
        // Without it an iteration could end with the draw merely queued, and the time would cover
        // just the submission.
        glFinish();
    }
    FrameBufferObject::unbind();
}

void BM_BareDrawArrays(benchmark::State& state) {
    scene->target->bind();
    for (auto _ : state) {
        glUseProgram(scene->bareProgram);
        glBindVertexArray(scene->quad->vertexArray.id);
        glBindTexture(GL_TEXTURE_2D, scene->quad->texture->id);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // The bindings are reset in each iteration, so this cost counts towards the bare time as
        // well.
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindVertexArray(0);
        glUseProgram(0);
        glFinish();
    }
    FrameBufferObject::unbind();
}

// These four share one time unit, so their times can be divided directly. The names are also the
// keys main looks up for the ratios.
BENCHMARK(BM_ScreenToWorldPos)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareReadBack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TexturedRectangleDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareDrawArrays)->Unit(benchmark::kMicrosecond);

// Prints like the console reporter and also keeps each run's time per iteration by name, so main
// can compare runs once all are done. A later run of the same name replaces the earlier one.
class Collecting : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("ZIRV_SOURCE_PATH")) {
        std::fprintf(stderr, "set ZIRV_SOURCE_PATH to the source tree (the shaders are read from it)\n");
        return 1;
    }
    // The benchmarks need the context and the scene, so this comes before they run.
    setUp();
    benchmark::Initialize(&argc, argv);
    Collecting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* a, const char* b) {
        // Prints nothing unless both were run, as a benchmark filter may leave one out. Times of
        // 30 and 20 would print 1.50.
        if (reporter.times.count(a) && reporter.times.count(b))
            std::printf("%s / %s: %.2f\n", a, b, reporter.times[a] / reporter.times[b]);
    };
    ratio("BM_ScreenToWorldPos", "BM_BareReadBack");
    ratio("BM_TexturedRectangleDraw", "BM_BareDrawArrays");
    benchmark::Shutdown();
    return 0;
}
