/*
 * Draws textures as Dear ImGui images and buttons once the arguments have passed their checks. The
 * functions at the end require an open frame, then convert texture, size and colours, throwing on
 * a texture without a size or on an unusable size. imageButtonFixedRatio goes on to
 * fixedRatioButton, which takes the scaled image and enlarged padding from fitRatio and the widget
 * id from buttonId.
 */
#include "ui/image_widgets.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

#include "opengl/texture.h"
#include "ui/ui_manager.h"
#include "utils/color.h"

namespace imageWidgets {

// Image plus padding on both sides keeps its total, so the button's outer size does not depend on
// the texture. A 200 x 100 texture in a size of 100 x 100 has ratio 2 against 1: spare.y = 100 -
// 100 / 2 = 50, so the image is 100 x 50 and the padding grows by 25 above and below. Both heights
// must be above 0, as the ratios divide by them.
Fit fitRatio(float textureWidth, float textureHeight, ImVec2 size, ImVec2 padding) {
    const float textureRatio = textureWidth / textureHeight;
    const float sizeRatio = size.x / size.y;
    ImVec2 spare(0, 0);
    if (textureRatio > sizeRatio)
        spare.y = size.y - size.x / textureRatio;
    else
        spare.x = size.x - size.y * textureRatio;
    return {size - spare, padding + spare * 0.5f};
}

ImGuiID buttonId(ImTextureID texture) {
    ImGui::PushID(texture);
    const ImGuiID id = ImGui::GetCurrentWindow()->GetID("#image");
    ImGui::PopID();
    return id;
}

bool fixedRatioButton(ImTextureID texture, float textureWidth, float textureHeight, ImVec2 size, int framePadding,
                      const ImVec4& bg, const ImVec4& tint) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    const ImGuiID id = buttonId(texture);
    const float p = static_cast<float>(framePadding);
    // A negative framePadding selects the current style's padding; 0 means none.
    const ImVec2 padding = framePadding >= 0 ? ImVec2(p, p) : ImGui::GetStyle().FramePadding;
    const Fit fit = fitRatio(textureWidth, textureHeight, size, padding);
    return ImGui::ImageButtonEx(id, texture, fit.image, ImVec2(0, 0), ImVec2(1, 1), fit.padding, bg, tint);
}

}  // namespace imageWidgets

namespace {

ImTextureID textureId(const Texture& texture) {
    if (texture.width <= 0 || texture.height <= 0) throw std::invalid_argument("The texture has no size");
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture.id));
}

ImVec2 checkedSize(const glm::vec2& size) {
    if (!(std::isfinite(size.x) && std::isfinite(size.y) && size.x >= 0 && size.y >= 0))
        throw std::invalid_argument("The image size must be finite and not negative");
    return ImVec2(size.x, size.y);
}

ImVec4 toVec4(const Color& c) { return ImVec4(c.getRf(), c.getGf(), c.getBf(), c.getAf()); }

}  // namespace

void image(const Texture& texture, const glm::vec2& size, const glm::vec2& uv0, const glm::vec2& uv1,
           const Color& tint, const Color& border) {
    UIManager::requireFrame();
    ImGui::Image(textureId(texture), checkedSize(size), ImVec2(uv0.x, uv0.y), ImVec2(uv1.x, uv1.y), toVec4(tint),
                 toVec4(border));
}

bool imageButton(const Texture& texture, const glm::vec2& size, const glm::vec2& uv0, const glm::vec2& uv1,
                 int framePadding, const Color& bg, const Color& tint) {
    UIManager::requireFrame();
    return ImGui::ImageButton(textureId(texture), checkedSize(size), ImVec2(uv0.x, uv0.y), ImVec2(uv1.x, uv1.y),
                              framePadding, toVec4(bg), toVec4(tint));
}

bool imageButtonFixedRatio(const Texture& texture, const glm::vec2& size, int framePadding, const Color& bg,
                           const Color& tint) {
    UIManager::requireFrame();
    const ImTextureID id = textureId(texture);
    const ImVec2 s = checkedSize(size);
    // checkedSize lets 0 through, but fitRatio divides by the height. A width of 0 is accepted and
    // gives a 0 x 0 image.
    if (!(s.y > 0)) throw std::invalid_argument("The button height must be above 0");
    return imageWidgets::fixedRatioButton(id, static_cast<float>(texture.width), static_cast<float>(texture.height),
                                          s, framePadding, toVec4(bg), toVec4(tint));
}
