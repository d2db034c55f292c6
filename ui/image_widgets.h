#pragma once
// Image widgets for element frame builders: an image, an image button, and
// an image button that shows the whole texture at its own aspect ratio,
// centred in the button's image area.

#include <imgui.h>
#include <glm/vec2.hpp>

class Texture;
class Color;

namespace imageWidgets {

// The image size and padding of a fixed-ratio button of image size `size`:
// the spare room of one axis moves into that axis' padding, half each side.
struct Fit {
    ImVec2 image;
    ImVec2 padding;
};
Fit fitRatio(float textureWidth, float textureHeight, ImVec2 size, ImVec2 padding);

// Dear ImGui's id of an image button of this texture in the current window.
ImGuiID buttonId(ImTextureID texture);

bool fixedRatioButton(ImTextureID texture, float textureWidth, float textureHeight, ImVec2 size, int framePadding,
                      const ImVec4& bg, const ImVec4& tint);

}  // namespace imageWidgets

// The module functions. Each needs an open frame and a texture with a size;
// sizes must be finite and not negative, and the fixed-ratio button's height
// above 0 (std::invalid_argument otherwise).
void image(const Texture& texture, const glm::vec2& size, const glm::vec2& uv0, const glm::vec2& uv1,
           const Color& tint, const Color& border);
bool imageButton(const Texture& texture, const glm::vec2& size, const glm::vec2& uv0, const glm::vec2& uv1,
                 int framePadding, const Color& bg, const Color& tint);
bool imageButtonFixedRatio(const Texture& texture, const glm::vec2& size, int framePadding, const Color& bg,
                           const Color& tint);
