// Selector hooks on a real (offscreen) GL context: the blending switched off
// again when drawing throws, and a mouse that the user interface holds.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "core/context.h"
#include "core/window.h"
#include "heightmap/heightmap.h"
#include "heightmap/heightmap_selector.h"
#include "opengl/camera.h"
#include "opengl/gl_context.h"

namespace {

class SelectorGL : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Context>();
        window = std::make_shared<Window>(glm::ivec4(0, 0, 64, 64), SDL_WINDOW_HIDDEN);
        std::vector<float> heights;
        for (int x = 0; x <= 6; ++x)
            for (int y = 0; y <= 6; ++y) heights.push_back(float(10 * x + y));
        terrain = std::make_shared<Heightmap>(window, glm::ivec2(6, 6), heights);
    }
    void TearDown() override {
        terrain.reset();
        window.reset();
        engine.reset();
    }

    std::unique_ptr<Context> engine;
    std::shared_ptr<Window> window;
    std::shared_ptr<Heightmap> terrain;
};

TEST_F(SelectorGL, BlendingIsOffAgainAfterAThrowingDraw) {
    HeightmapSelector selector(window, terrain);
    Camera* camera = window->getCamera().get();
    selector.render(camera);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    // An index buffer without its list makes the overlay's draw throw.
    selector.overlay.indexLists.clear();
    EXPECT_THROW(selector.render(camera), std::out_of_range);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
}

// While the interface wants the mouse the overlay stays where it is, keeps
// copying the terrain's heights and is still drawn; without an interface, or
// once it lets go, the mouse places it again.
TEST_F(SelectorGL, HeldMouseKeepsThePlaceAndTheHeightCopies) {
    HeightmapSelector selector(window, terrain);
    Camera* camera = window->getCamera().get();
    selector.setPointedPos({3.0f, 2.0f});
    selector.update(16, camera);
    const glm::vec2 mousePlace = selector.getPointedPos();
    ASSERT_NE(mousePlace, glm::vec2(3.0f, 2.0f)) << "the mouse maps elsewhere";

    ImGuiContext* ui = ImGui::CreateContext();
    ImGui::GetIO().WantCaptureMouse = true;
    selector.setPointedPos({3.0f, 2.0f});
    terrain->setHeight({4, 3}, 77.0f);
    selector.update(16, camera);
    EXPECT_EQ(selector.getPointedPos(), glm::vec2(3.0f, 2.0f));
    EXPECT_EQ(selector.overlay.heights, (std::vector<float>{32.0f, 33.0f, 42.0f, 77.0f}));
    EXPECT_FALSE(selector.overlay.verticesDirty) << "the overlay's mesh was rebuilt";
    EXPECT_EQ(selector.getColor().a, 80);

    ImGui::GetIO().WantCaptureMouse = false;
    selector.update(16, camera);
    EXPECT_EQ(selector.getPointedPos(), mousePlace);
    ImGui::DestroyContext(ui);
}

}  // namespace
