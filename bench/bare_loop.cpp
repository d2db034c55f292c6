// Baseline for the main-loop benchmark: the least an SDL + OpenGL 3.3 loop
// does per frame (clear an off-screen frame buffer, draw it over the window
// with one textured quad, swap). Prints milliseconds per frame.
//
//   bench_bare_loop WIDTH HEIGHT FRAMES
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/bare_gl.h"

int main(int argc, char** argv) {
    const int w = argc > 1 ? std::atoi(argv[1]) : 1024, h = argc > 2 ? std::atoi(argv[2]) : 768;
    const int frames = argc > 3 ? std::atoi(argv[3]) : 500;
    BareWindow bare(w, h);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        bare.beginScene();
        bare.present();
    }
    glFinish();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.6f\n", ms / frames);
    return 0;
}
