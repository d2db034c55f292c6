#pragma once
// One text of an InGameText: shown in its own window, whose point `pivot`
// (in fractions of its size) lies at the screen point `position`.

#include <string>

#include <glm/vec2.hpp>

struct TextLine {
    std::string text;  // may hold newlines: several rows in one window
    glm::ivec2 position;
    glm::vec2 pivot;
};
