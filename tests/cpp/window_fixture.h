#pragma once
// One engine Context and one hidden 64 x 64 Window (with the process's GL
// context) per test suite.

#include <memory>

#include <gtest/gtest.h>
#include <SDL.h>

#include "core/context.h"
#include "core/window.h"

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine = std::make_unique<Context>();
        window = std::make_shared<Window>(glm::ivec4(0, 0, 64, 64), SDL_WINDOW_HIDDEN);
    }
    static void TearDownTestSuite() {
        window.reset();
        engine.reset();
    }

    static inline std::unique_ptr<Context> engine;
    static inline std::shared_ptr<Window> window;
};
