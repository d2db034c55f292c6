/*
 * Shows each text line in a borderless window of its own. DebugFPS::buildFrame samples the
 * window's times on every call, replaces the inherited lines only when a period ends, and then has
 * InGameText::buildFrame draw them. The figures therefore stand still between periods.
 */
#include "ui/in_game_text.h"

#include <stdexcept>
#include <string>

#include <imgui.h>

#include "core/window.h"

namespace {

// No title, resize, move, saved settings, focus on appearing or input;
// sized to the text.
constexpr ImGuiWindowFlags textWindowFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                             ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize |
                                             ImGuiWindowFlags_NoSavedSettings |
                                             ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoInputs;
// Pins the combined value, so a change to the list above, or a library version that numbers these
// flags differently, stops the build here.
static_assert(textWindowFlags == 0xC1347);

}  // namespace

InGameText::InGameText(const std::shared_ptr<UIManager>& manager) : UIElement(manager) {}

void InGameText::buildFrame() {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // The count is read again each time round.
    for (size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        if (const auto placement = windowPlacement(glm::vec2(line.position), line.pivot)) {
            ImGui::SetNextWindowPos({placement->position.x, placement->position.y}, ImGuiCond_Always,
                                    {placement->pivot.x, placement->pivot.y});
        }
        ImGui::SetNextWindowBgAlpha(0.0f);
        // The index keeps the names apart: Dear ImGui appends to the same window when Begin gets
        // one name twice in a frame.
        const std::string name = "##" + id + "." + std::to_string(k);
        if (ImGui::Begin(name.c_str(), nullptr, textWindowFlags))
            ImGui::TextUnformatted(line.text.data(), line.text.data() + line.text.size());
        // End is due even when Begin returns false.
        ImGui::End();
    }
    ImGui::PopStyleVar(1);
}

DebugFPS::DebugFPS(const std::shared_ptr<UIManager>& manager) : InGameText(manager) {
    const auto window = getWindow();
    if (!window) throw std::runtime_error("The UIManager's window no longer exists");
    const glm::ivec2 size = window->getWindowSize();
    screenPosition = {size.x - 40, size.y / 3};
}

void DebugFPS::buildFrame() {
    const auto window = getWindow();
    statistics.accumulate(window->getFrameTime(), window->simulationStepTime, window->getSimulationTime(),
                          window->simulationSpeedFactor, window->getRenderTime());
    // At the default 0.2 s and steady 16 ms frames this first holds after 13 frames, 208 ms
    // against a limit of 200.
    if (statistics.periodOver(tickRate)) {
        lines = statistics.takeLines(screenPosition,
                                     [](const std::string& text) { return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x; });
    }
    InGameText::buildFrame();
}
