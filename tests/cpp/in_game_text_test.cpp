// In-game text and frame statistics in a real overlay: line windows at their
// points with their pivots, windows that never take the mouse, and DebugFPS
// reading the window's statistics.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/in_game_text.h"
#include "ui_fixture.h"

namespace {

glm::vec2 vec(ImVec2 v) { return {v.x, v.y}; }

using InGameTextTest = UIFixture;

ImGuiWindow* lineWindow(const UIElement& element, size_t k) {
    return ImGui::FindWindowByName(("##" + element.id + "." + std::to_string(k)).c_str());
}

TEST_F(InGameTextTest, EachLineInItsOwnWindowAtItsPointAndPivot) {
    ui = makeUI();
    auto text = std::make_shared<InGameText>(ui);
    text->position = {5, 5};  // the element's own placement moves none of its windows
    text->pivot = {1, 1};
    text->lines = {{"one", {100, 50}, {0, 0}}, {"two\nrows", {80, 100}, {0.5f, 1}}, {"three", {150, 110}, {1, 1}}};
    auto other = std::make_shared<InGameText>(ui);
    other->lines = {{"other", {10, 10}, {0, 0}}};
    ui->add(text);
    ui->add(other);
    frame();
    frame();  // auto-sized windows take their size in the first frame

    const ImGuiStyle& style = ImGui::GetStyle();
    for (size_t k = 0; k < text->lines.size(); ++k) {
        const auto& line = text->lines[k];
        ImGuiWindow* w = lineWindow(*text, k);
        ASSERT_NE(w, nullptr) << k;
        // Sized to the text, within the padding, no smaller than a window may be.
        const ImVec2 textSize = ImGui::CalcTextSize(line.text.c_str());
        EXPECT_FLOAT_EQ(w->Size.x, std::max(textSize.x + 2 * style.WindowPadding.x, style.WindowMinSize.x)) << k;
        EXPECT_FLOAT_EQ(w->Size.y, std::max(textSize.y + 2 * style.WindowPadding.y, style.WindowMinSize.y)) << k;
        EXPECT_FLOAT_EQ(w->Pos.x, std::floor(line.position.x - line.pivot.x * w->Size.x)) << k;
        EXPECT_FLOAT_EQ(w->Pos.y, std::floor(line.position.y - line.pivot.y * w->Size.y)) << k;
        EXPECT_EQ(w->Flags, 0xC1347) << k;
        EXPECT_TRUE(w->Active);
    }
    EXPECT_EQ(lineWindow(*text, 3), nullptr);
    ASSERT_NE(lineWindow(*other, 0), nullptr);
    EXPECT_EQ(vec(lineWindow(*other, 0)->Pos), glm::vec2(10, 10));
    EXPECT_EQ(GImGui->StyleVarStack.Size, 0);

    // Lines replaced between frames show from the next frame on.
    text->lines = {{"only", {20, 30}, {0, 0}}};
    frame();
    EXPECT_EQ(vec(lineWindow(*text, 0)->Pos), glm::vec2(20, 30));
    EXPECT_FALSE(lineWindow(*text, 1)->Active);
}

TEST_F(InGameTextTest, FarPointsAndNaNPivotsStayWithinDearImGuisRange) {
    ui = makeUI();
    auto text = std::make_shared<InGameText>(ui);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    text->lines = {{"far", {INT32_MAX, INT32_MIN}, {0, 0}}, {"nan", {30, 30}, {nan, 0}}};
    ui->add(text);
    frame();
    frame();
    EXPECT_EQ(vec(lineWindow(*text, 0)->Pos), glm::vec2(1e7f, -1e7f));
    EXPECT_EQ(vec(lineWindow(*text, 1)->Pos), glm::vec2(60, 60));  // not placed: Dear ImGui's own place
}

TEST_F(InGameTextTest, WithoutLinesNoWindowAndNoPlacementPassedOn) {
    ui = makeUI();
    auto text = std::make_shared<InGameText>(ui);
    text->position = {120, 90};
    ui->add(text);
    add([] {
        ImGui::Begin("next", nullptr, ImGuiWindowFlags_NoSavedSettings);
        ImGui::End();
    });
    frame();
    frame();
    EXPECT_EQ(lineWindow(*text, 0), nullptr);
    ImGuiWindow* next = ImGui::FindWindowByName("next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(vec(next->Pos), glm::vec2(60, 60));  // Dear ImGui's own place
}

TEST_F(InGameTextTest, LineWindowsNeverTakeTheMouse) {
    // Frames are driven by hand so that the pointer can be put anywhere.
    ui = makeUI();
    frame();
    InGameText text(ui);
    text.lines = {{"hover me", {40, 40}, {0, 0}}};
    const auto capturesAt = [](const std::function<void()>& build) {
        for (int i = 0; i < 3; ++i) {
            ImGui::GetIO().MousePos = {50, 45};
            ImGui::NewFrame();
            build();
            ImGui::Render();
        }
        return ImGui::GetIO().WantCaptureMouse || GImGui->HoveredWindow != nullptr;
    };
    EXPECT_FALSE(capturesAt([&] { text.buildFrame(); }));
    EXPECT_TRUE(capturesAt([] {  // a plain window in the same place does
        ImGui::SetNextWindowPos({40, 40});
        ImGui::Begin("plain", nullptr, ImGuiWindowFlags_NoSavedSettings);
        ImGui::TextUnformatted("hover me");
        ImGui::End();
    }));
}

TEST_F(InGameTextTest, DebugFPSShowsTheWindowsAveragesOncePerPeriod) {
    ui = makeUI();
    auto fps = std::make_shared<DebugFPS>(ui);
    EXPECT_EQ(fps->screenPosition, glm::ivec2(W - 40, H / 3));
    EXPECT_EQ(fps->tickRate, 0.2f);
    ui->add(fps);
    window->frameTime = 16;
    window->renderTime = 4;
    window->simulationSpeedFactor = 2.0f;
    std::vector<int> rebuilt;
    for (int i = 1; i <= 30; ++i) {
        window->simulationTime += 32;  // two steps per frame
        frame();
        if (fps->statistics.nbFrames == 0) rebuilt.push_back(i);  // a rebuild starts a new period
        EXPECT_EQ(fps->lines.empty(), i < 13) << i;
    }
    // 13 frames of 16 ms reach 200 ms; the lines are kept in between.
    EXPECT_EQ(rebuilt, (std::vector<int>{13, 26}));
    const std::vector<std::string> texts = {"62.50", "\n125.00", "\n\n25.00", "\n\n\n2.00",
                                            "FPS\nSim FPS\nRender time %\nSim speed factor\n"};
    ASSERT_EQ(fps->lines.size(), texts.size());
    for (size_t k = 0; k < texts.size(); ++k) {
        EXPECT_EQ(fps->lines[k].text, texts[k]);
        const float w = ImGui::CalcTextSize(texts[k].c_str()).x + (k == 4 ? 80.0f : 0.0f);
        EXPECT_EQ(fps->lines[k].position, glm::ivec2(W - 40 - static_cast<int>(w), H / 3)) << k;
        ASSERT_NE(lineWindow(*fps, k), nullptr) << k;
    }
}

}  // namespace
