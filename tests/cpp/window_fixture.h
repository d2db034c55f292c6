#pragma once
// One engine Context and one hidden 64 x 64 Window per test suite; every test
// starts with the window's GL context set.

#include <memory>

#include <gtest/gtest.h>
#include <SDL.h>

#include "core/context.h"
#include "core/window.h"
#include "opengl/gl_context.h"

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine = std::make_unique<Context>();
        window = std::make_shared<Window>(glm::ivec4(0, 0, 64, 64), SDL_WINDOW_HIDDEN);
        context = glContext.get();
    }
    static void TearDownTestSuite() {
        window.reset();
        engine.reset();
    }
    void SetUp() override { glContext = context; }

    static inline std::unique_ptr<Context> engine;
    static inline std::shared_ptr<Window> window;
    static inline SDL_GLContext context = nullptr;
};
