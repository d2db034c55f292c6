#pragma once
// A user-interface element that shows named series of points as line plots
// in a window of fixed size. The plotted range runs from 0 to the largest
// coordinates added so far, so the curves fill the plot as they grow.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "ui/ui_element.h"

class Plot : public UIElement {
public:
    struct Series {
        std::string name;
        std::vector<float> xs;
        std::vector<float> ys;  // as long as xs, at least one point
    };

    // Sets the process-wide plot style's frame and plot background alphas
    // (0.3 and 0.5). Refuses a null manager before touching the style.
    Plot(const std::shared_ptr<UIManager>& manager, std::string title, int flags = 0);

    // Appends (x, y) to every series of that name, or starts a new series at
    // the end; raises the maxima where x or y exceeds them.
    void addPoints(const std::string& name, float x, float y);
    // Removes every series and resets the maxima to (0, 0).
    void clear();
    void buildFrame() override;

    // The window name and plot id: the title, or a hidden name unique to the
    // element when the title is empty.
    std::string windowName() const;
    // `flags` limited to Dear ImGui's public window flags.
    static int windowFlags(int flags);
    // The last value's text: truncated towards zero ("12" for 12.7, "0" for
    // -0.5), also for values outside the int range, "nan", "inf" and "-inf".
    static std::string annotation(float y);

    std::vector<Series> series;
    glm::vec2 maxValues{0.0f, 0.0f};
    std::string title;
    int flags = 0;
    glm::vec2 size{350.0f, 250.0f};
    std::string xAxisTitle;
    std::string yAxisTitle;
    bool annotateLastValue = false;
};
