// The context owner across windows: which window's end ends the context.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/window.h"
#include "opengl/frame_buffer.h"
#include "opengl/gl_context.h"

namespace {

std::shared_ptr<Window> makeWindow() {
    return std::make_shared<Window>(glm::ivec4(Window::undefinedPosition, Window::undefinedPosition, 32, 32),
                                    SDL_WINDOW_HIDDEN);
}

struct Ending {
    std::string name;
    // The pointers come by reference so that a case can reset the test's own handle, which holds
    // the window alive.
    std::function<void(std::shared_ptr<Window>& maker, std::shared_ptr<Window>& sharer)> act;
    bool contextEnds;
};

TEST(WindowContext, TheContextEndsWithItsMakerOrAnyLoop) {
    const std::vector<Ending> cases = {
        {"maker destroyed without running", [](auto& maker, auto&) { maker.reset(); }, true},
        {"sharer destroyed without running", [](auto&, auto& sharer) { sharer.reset(); }, false},
        {"maker's loop", [](auto& maker, auto&) { maker->run(0); }, true},
        {"sharer's loop", [](auto&, auto& sharer) { sharer->run(0); }, true},
    };
    // Declared before the loop, so it outlives the windows of all cases.
    Context engine;
    for (const Ending& c : cases) {
        SCOPED_TRACE(c.name);
        // The maker must come first: the window made while no context exists creates it, and the
        // assertion below relies on that.
        auto maker = makeWindow();
        auto sharer = makeWindow();
        ASSERT_EQ(glContext.creator(), maker->getSDLWindow());
        const uint64_t generation = glContext.generation();
        c.act(maker, sharer);
        EXPECT_EQ(glContext == nullptr, c.contextEnds);
        // The generation rises by one when the context ends and stays the same when only the
        // sharer goes.
        EXPECT_EQ(glContext.generation(), generation + (c.contextEnds ? 1 : 0));
        if (!c.contextEnds) {
            EXPECT_NO_THROW(FrameBufferObject({4, 4}));
        }
        // This does nothing for a handle the case has already reset. After the sharer-destroyed
        // case it is the step that ends the context.
        maker.reset();
        sharer.reset();
        EXPECT_EQ(glContext, nullptr);
        // Whatever ended it, the next window makes a working context.
        auto next = makeWindow();
        EXPECT_EQ(glContext.creator(), next->getSDLWindow());
        // Making a frame buffer needs a usable context, so this tests more than the pointer. The
        // window then goes out of scope, and the next case starts without a context.
        EXPECT_NO_THROW(FrameBufferObject({4, 4}));
    }
}

}  // namespace
