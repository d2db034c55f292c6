#pragma once
// Texts at screen points, each in its own small window without title, border,
// background or input (InGameText), and the window's averaged frame
// statistics as such texts (DebugFPS).

#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "ui/frame_statistics.h"
#include "ui/text_line.h"
#include "ui/ui_element.h"

class InGameText : public UIElement {
public:
    using Line = TextLine;

    explicit InGameText(const std::shared_ptr<UIManager>& manager);

    // One window per line, named "##<id>.<k>"; the element's own position
    // and pivot do not move them.
    void buildFrame() override;

    std::vector<Line> lines;
};

class DebugFPS : public InGameText {
public:
    // Starts at (window width - 40, window height / 3); refused when the
    // window is gone or its loop has ended.
    explicit DebugFPS(const std::shared_ptr<UIManager>& manager);

    // Adds the window's last frame to the period, rebuilds the lines when the
    // period is over, then draws the current ones.
    void buildFrame() override;

    glm::ivec2 screenPosition{0, 0};  // right edge of the values, top of the block (px)
    float tickRate = 0.2f;            // averaging period (s)
    FrameStatistics statistics;
};
