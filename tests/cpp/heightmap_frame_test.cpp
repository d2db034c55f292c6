// A steady frame of a large terrain takes no memory in proportion to the
// terrain: seen as the process's minor page faults per frame, which fresh
// pages (memory returned to the system and faulted in again) would raise by
// thousands.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/context.h"
#include "core/heap.h"
#include "core/window.h"
#include "heightmap/heightmap.h"
#include "opengl/camera.h"
#include "opengl/frame_buffer.h"
#include "opengl/gl_context.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZIRV_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZIRV_OWN_ALLOCATOR 1
#endif
#endif

namespace {

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

TEST(HeightmapFrame, SteadyLargeTerrainFrameFaultsInNoFreshPages) {
#ifdef ZIRV_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator replaces the heap";
#endif
    Context engine;
    if (!retainFreedHeap()) GTEST_SKIP() << "the allocator is set by the environment";
    auto window = std::make_shared<Window>(glm::ivec4(0, 0, 1024, 768), SDL_WINDOW_HIDDEN);
    const int n = 512;
    std::vector<float> heights;
    for (int x = 0; x <= n; ++x)
        for (int y = 0; y <= n; ++y) heights.push_back(3.0f * std::sin(x * 0.11f) * std::cos(y * 0.07f));
    Heightmap terrain(window, {n, n}, heights);
    // Looking down over the middle: about half of the terrain in view.
    const std::shared_ptr<Camera> camera = window->getCamera();
    camera->setTargetPosition({n / 2.0f, n / 2.0f - 150.0f, 120.0f});
    camera->setTargetDirection({0.0f, 150.0f, -120.0f});
    camera->update(0);

    const auto frame = [&] {
        {
            const auto target = camera->getSceneFrameBuffer();
            ScopedUnbind unbind(&FrameBufferObject::unbind);
            target->bind();
            glViewport(0, 0, target->size.x, target->size.y);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            terrain.update(16, camera.get());
            terrain.render(camera.get());
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window->getSDLWindow());
    };
    for (int i = 0; i < 10; ++i) frame();
    // The quietest of a few runs of frames: a busy machine can make a frame
    // touch a few new pages once, the fault shows in every frame.
    double perFrame = 1e9;
    for (int run = 0; run < 4; ++run) {
        const int frames = 5;
        const long before = minorFaults();
        for (int i = 0; i < frames; ++i) frame();
        perFrame = std::min(perFrame, double(minorFaults() - before) / frames);
    }
    // The terrain's vertex buffer alone is 15,360 pages; without the heap
    // setting the driver's binned triangles of this view cost about 4,000 a
    // frame, returned to the system and faulted in again.
    EXPECT_LT(perFrame, 256.0) << "minor page faults per frame";
    // The frames drew the terrain: the middle of the view is lit green.
    const auto target = camera->getSceneFrameBuffer();
    ScopedUnbind unbind(&FrameBufferObject::unbind);
    target->bind();
    uint8_t rgba[4] = {0, 0, 0, 0};
    glReadPixels(target->size.x / 2, target->size.y / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_GT(rgba[1], rgba[0]);
    EXPECT_GT(rgba[1], rgba[2]);
}

}  // namespace
