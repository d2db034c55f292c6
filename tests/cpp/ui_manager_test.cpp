// The user-interface manager on a real (offscreen) window: the contexts it
// owns, its refusals, frames ended after a throwing builder, the guards of
// widget and font calls, and the overlay's pixels over the scene.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "core/context.h"
#include "core/window.h"
#include "opengl/camera.h"
#include "opengl/frame_buffer.h"
#include "opengl/gl_context.h"
#include "tests/cpp/gl_fixture.h"
#include "ui/plot_layer.h"
#include "ui/ui_manager.h"
#include "ui_fixture.h"

namespace {

using UIManagerTest = UIFixture;

// One row of the placement table. The two expected fields are compared when placed is true, so
// rows that expect no placement leave them as empty braces.
struct Placement {
    const char* name;
    glm::vec2 position, pivot;
    bool placed;
    glm::vec2 expectedPosition, expectedPivot;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case prints the row's
// name instead of the raw bytes of the struct.
void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

class WindowPlacementTable : public testing::TestWithParam<Placement> {};

// The presence check is an ASSERT because the lines below dereference the optional. Rows that
// expect no placement stop there.
TEST_P(WindowPlacementTable, PlacesOnlyRealPointsWithinIntRange) {
    const Placement& c = GetParam();
    const auto placement = windowPlacement(c.position, c.pivot);
    ASSERT_EQ(placement.has_value(), c.placed);
    if (!c.placed) return;
    EXPECT_EQ(placement->position, c.expectedPosition);
    EXPECT_EQ(placement->pivot, c.expectedPivot);
}

// Positions are limited to ±1e7 and pivots to ±1e3, so y = -3e9 comes back as -1e7. An infinity is
// clamped like any large number, but a NaN in either vector refuses the whole placement. The
// position counts as unset with both components at -FLT_MAX; with one, that component is clamped
// and the other (30) is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPlacementTable,
    testing::Values(
        Placement{"unset", {-FLT_MAX, -FLT_MAX}, {0, 0}, false, {}, {}},
        Placement{"plain", {100, 50}, {0.5f, 1}, true, {100, 50}, {0.5f, 1}},
        Placement{"oneUnsetComponent", {-FLT_MAX, 30}, {0, 0}, true, {-1e7f, 30}, {0, 0}},
        Placement{"huge", {FLT_MAX, -3e9f}, {0, 0}, true, {1e7f, -1e7f}, {0, 0}},
        Placement{"infinite", {inf, -inf}, {-inf, inf}, true, {1e7f, -1e7f}, {-1e3f, 1e3f}},
        Placement{"nanPosition", {nan, 0}, {0, 0}, false, {}, {}},
        Placement{"nanPivot", {10, 10}, {0, nan}, false, {}, {}}),
    [](const testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

TEST_F(UIManagerTest, OwnsTheContextsFromConstructionToDestruction) {
    // The fixture has made the engine and the window by now, and neither may bring an interface
    // context with it.
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_EQ(plot::currentContext(), nullptr);
    ui = makeUI();
    ASSERT_NE(ImGui::GetCurrentContext(), nullptr);
    EXPECT_EQ(ImGui::GetCurrentContext(), ui->getContext());
    EXPECT_NE(plot::currentContext(), nullptr);

    // The refused constructor must also leave the first manager's context current, which is
    // checked after the catch.
    try {
        TestUI second(window);
        FAIL() << "a second manager was built";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Only one UIManager can exist at a time");
    }
    EXPECT_EQ(ImGui::GetCurrentContext(), ui->getContext());

    frame();
    ui->render(nullptr);
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // These static pointers refer to a font inside the atlas. They would dangle once the manager's
    // context is gone, so destruction has to null them.
    UIManager::italicFont = UIManager::boldFont = atlas->Fonts[0];
    ui.reset();
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_EQ(plot::currentContext(), nullptr);
    EXPECT_EQ(UIManager::italicFont, nullptr);
    EXPECT_EQ(UIManager::boldFont, nullptr);

    // A second manager is allowed once the first has ended. The frame count belongs to the
    // context, so a count of 1 shows that this one is new and not the old one carried on.
    ui = makeUI();
    frame();
    EXPECT_EQ(ImGui::GetFrameCount(), 1);
}

TEST_F(UIManagerTest, AFailedBackendStartUndoesTheStepsDone) {
    // With no context current the OpenGL3 backend cannot read the GL version.
    SDL_GL_MakeCurrent(window->getSDLWindow(), nullptr);
    // The constructor fails at a late step, when the interface contexts already exist. No
    // destructor runs for an object whose constructor threw, so the checks below show that the
    // constructor itself undid them.
    try {
        TestUI refused(window);
        FAIL() << "the manager was built";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unable to initialize the Dear ImGui OpenGL3 backend");
    }
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_EQ(plot::currentContext(), nullptr);

    // The GL context has to be current again before the next construction. That this one succeeds
    // shows the failed attempt does not count as an existing manager.
    SDL_GL_MakeCurrent(window->getSDLWindow(), glContext.get());
    ui = makeUI();
    frame();
}

// GL object names are plain numbers that each context hands out separately. A manager that deleted
// its old names while another context is current would destroy unrelated objects with the same
// numbers.
TEST_F(UIManagerTest, EndingAfterItsContextDeletesNothingOfTheNextOne) {
    ui = makeUI();
    frame();
    ui->render(nullptr);  // the backend's program, buffers and font texture exist

    SDL_GLContext first = glContext.get();
    // SDL makes the new context current as it creates it, so the GL calls below act on this one.
    SDL_GLContext second = SDL_GL_CreateContext(window->getSDLWindow());
    ASSERT_NE(second, nullptr) << SDL_GetError();
    GLContextTestAccess::set(second, window->getSDLWindow());
    // The new context's first names are the numbers the backend holds.
    GLuint textures[4], buffers[4];
    glGenTextures(4, textures);
    glGenBuffers(4, buffers);
    std::vector<GLuint> programs;
    for (int i = 0; i < 4; ++i) programs.push_back(glCreateProgram());
    // Generating a name only reserves it. glIsTexture and glIsBuffer answer true after the first
    // bind, so without this loop the checks below would fail even if nothing was deleted.
    for (int i = 0; i < 4; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[i]);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    ui.reset();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), second);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(glIsTexture(textures[i])) << textures[i];
        EXPECT_TRUE(glIsBuffer(buffers[i])) << buffers[i];
        EXPECT_TRUE(glIsProgram(programs[i])) << programs[i];
    }
    // The objects are deleted while their own context is still current. The first context is then
    // made current and recorded again, so that the fixture's TearDown ends the window and engine
    // with the context they started with.
    glDeleteTextures(4, textures);
    glDeleteBuffers(4, buffers);
    for (GLuint p : programs) glDeleteProgram(p);
    SDL_GL_MakeCurrent(window->getSDLWindow(), first);
    SDL_GL_DeleteContext(second);
    GLContextTestAccess::set(first, window->getSDLWindow());
}

TEST_F(UIManagerTest, AThrowingBuilderLeavesNoFrameOpen) {
    ui = makeUI();
    bool fail = true;
    int later = 0;
    // The throw leaves a window, a style variable and an ID open at once, so the manager has to
    // unwind all three. The flag is captured by reference, which lets the same builder succeed
    // later.
    add([&] {
        ImGui::Begin("left open");
        ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.5f);
        ImGui::PushID("id");
        if (fail) throw std::runtime_error("builder failed");
        ImGui::PopID();
        ImGui::PopStyleVar();
        ImGui::End();
    });
    add([&] { ++later; });

    // The exception reaches the caller and the second builder is not run. By then the frame must
    // be closed, the atlas unlocked and the style stack empty. There is no draw data, and render
    // must accept that.
    EXPECT_THROW(frame(), std::runtime_error);
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(UIManager::frameOpen());
    EXPECT_FALSE(GImGui->WithinFrameScope);
    EXPECT_FALSE(ImGui::GetIO().Fonts->Locked);
    EXPECT_EQ(GImGui->StyleVarStack.Size, 0);
    EXPECT_EQ(ImGui::GetDrawData(), nullptr);
    ui->render(nullptr);

    fail = false;
    frame();
    EXPECT_EQ(later, 1);
    EXPECT_NE(ImGui::GetDrawData(), nullptr);
}

TEST_F(UIManagerTest, WidgetCallsNeedAFrameAndFontCallsNeedNone) {
    EXPECT_THROW(UIManager::requireFrame(), std::runtime_error);
    EXPECT_NO_THROW(UIManager::requireNoFrame());
    ui = makeUI();
    std::vector<bool> refused;
    // Both guards are caught inside the builder so that the frame can finish. The outcomes are
    // compared afterwards: requireFrame passes here (false) and requireNoFrame refuses (true).
    add([&] {
        try {
            UIManager::requireFrame();
            refused.push_back(false);
        } catch (const std::runtime_error&) {
            refused.push_back(true);
        }
        try {
            UIManager::requireNoFrame();
            refused.push_back(false);
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Fonts cannot be added while a user-interface frame is being built");
            refused.push_back(true);
        }
    });
    frame();
    EXPECT_EQ(refused, (std::vector<bool>{false, true}));
    try {
        UIManager::requireFrame();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "This function can only be called from a UIElement's buildFrame");
    }
}

TEST_F(UIManagerTest, TheOverlayLandsOverTheScene) {
    ui = makeUI();
    auto element = add([] {
        ImGui::SetNextWindowSize({40, 30});
        ImGui::Begin("overlay", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings);
        ImGui::End();
    });
    element->position = {100, 20};
    element->pivot = {1, 0};  // top-right corner at (100, 20): the window covers x 60-100, y 20-50

    const auto frameBuffer = window->getCamera()->getSceneFrameBuffer();
    std::vector<Uint8> pixels(static_cast<size_t>(W * H * 4));
    for (int i = 0; i < 2; ++i) {  // a new window shows from its second frame
        // The interface is built first, then the scene is cleared to red, then render draws over
        // it. Clearing after render would wipe the overlay.
        frame();
        frameBuffer->bind();
        glViewport(0, 0, W, H);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ui->render(window->getCamera().get());
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        FrameBufferObject::unbind();
    }
    glClearColor(0, 0, 0, 0);
    // Rows are read bottom first; the interface counts y from the top.
    const auto at = [&](int x, int y) { return &pixels[static_cast<size_t>(((H - 1 - y) * W + x) * 4)]; };
    // The samples lie two or three pixels within the window's edges, and the outside ones two
    // pixels beyond them. For (62, 22) the row is 120 - 1 - 22 = 97, so the byte offset is (97 *
    // 160 + 62) * 4 = 62328.
    for (const auto& inside : {glm::ivec2(62, 22), glm::ivec2(80, 35), glm::ivec2(97, 47)}) {
        const Uint8* p = at(inside.x, inside.y);
        EXPECT_LT(p[0], 64) << inside.x << "," << inside.y;  // the window's dark background over red
    }
    for (const auto& outside : {glm::ivec2(58, 35), glm::ivec2(102, 35), glm::ivec2(80, 18), glm::ivec2(80, 52)}) {
        const Uint8* p = at(outside.x, outside.y);
        EXPECT_EQ(p[0], 255) << outside.x << "," << outside.y;
        EXPECT_EQ(p[1], 0);
    }
    // The backend leaves the scene's state as it found it.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // Dear ImGui's OpenGL backend turns culling and depth testing off and the scissor test on
    // while it draws, so these values hold only if it restores the earlier state.
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

}  // namespace
