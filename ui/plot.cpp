/*
 * Collects named point series and draws them as lines in a Dear ImGui window on each buildFrame
 * call. addPoints stores the samples and keeps the running maxima, which buildFrame hands to the
 * plot layer as the upper limits. All curves, labels and annotations go through that layer, whose
 * context must exist before a Plot is constructed, because the constructor edits that context's
 * style.
 */
#include "ui/plot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include <imgui.h>

#include "ui/plot_layer.h"

namespace {
// Dear ImGui's public window flags end below bit 21; the bits above are its
// own (child, tooltip, popup, modal, menu windows).
constexpr int publicWindowFlags = (1 << 21) - 1;
// Window sizes are saved as 16-bit integers.
constexpr float maxWindowSize = 30000.0f;

const std::shared_ptr<UIManager>& checked(const std::shared_ptr<UIManager>& manager) {
    if (!manager) throw std::invalid_argument("A Plot needs a UIManager");
    return manager;
}
}  // namespace

Plot::Plot(const std::shared_ptr<UIManager>& manager, std::string title, int flags)
    : UIElement(checked(manager)), title(std::move(title)), flags(flags) {
    plot::Style& style = plot::style();
    style.colors[plot::FrameBg].w = 0.3f;
    style.colors[plot::PlotBg].w = 0.5f;
}

void Plot::addPoints(const std::string& name, float x, float y) {
    bool found = false;
    for (Series& s : series) {
        if (s.name != name) continue;
        s.xs.push_back(x);
        s.ys.push_back(y);
        found = true;
    }
    if (!found) series.push_back({name, {x}, {y}});
    // A NaN fails both comparisons and leaves the maxima alone; since they start at 0, negative
    // values never lower them.
    if (x > maxValues.x) maxValues.x = x;
    if (y > maxValues.y) maxValues.y = y;
}

void Plot::clear() {
    series.clear();
    maxValues = glm::vec2(0.0f, 0.0f);
}

std::string Plot::windowName() const { return title.empty() ? "##plot" + id : title; }

int Plot::windowFlags(int flags) { return flags & publicWindowFlags; }

std::string Plot::annotation(float y) {
    if (std::isnan(y)) return "nan";
    if (std::isinf(y)) return y > 0 ? "inf" : "-inf";
    // Compared as a double because INT_MAX has no exact float: 3e9 fails the range check and is
    // printed by snprintf, while -0.5 becomes the int 0 and so loses its minus sign.
    const double t = std::trunc(static_cast<double>(y));
    if (t >= INT_MIN && t <= INT_MAX) return std::to_string(static_cast<int>(t));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", t);
    return buf;
}

void Plot::buildFrame() {
    if (std::isfinite(size.x) && std::isfinite(size.y))
        ImGui::SetNextWindowSize(ImVec2(std::clamp(size.x, 0.0f, maxWindowSize), std::clamp(size.y, 0.0f, maxWindowSize)));
    const std::string name = windowName();
    // Pushed before Begin, which reads the padding, and popped only after End.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(3, 3));
    ImGui::Begin(name.c_str(), nullptr, windowFlags(flags));
    plot::pushStyleColor(plot::FrameBg, ImVec4(0, 0, 0, 0));
    plot::pushStyleColor(plot::PlotBg, ImVec4(0, 0, 0, 0));
    plot::setNextPlotLimits(0, maxValues.x, 0, maxValues.y, ImGuiCond_Always);
    const char* xLabel = xAxisTitle.empty() ? nullptr : xAxisTitle.c_str();
    const char* yLabel = yAxisTitle.empty() ? nullptr : yAxisTitle.c_str();
    if (plot::beginPlot(name.c_str(), xLabel, yLabel, ImVec2(-1, -1), plot::NoTitle, plot::NoTickLabels,
                        plot::AxisNone, plot::NoGridLines, plot::NoGridLines, nullptr, nullptr)) {
        for (const Series& s : series) {
            // The series are public and can be edited from outside, so the shorter vector bounds
            // the reads.
            const size_t n = std::min({s.xs.size(), s.ys.size(), static_cast<size_t>(INT_MAX)});
            plot::plotLine(s.name.c_str(), s.xs.data(), s.ys.data(), static_cast<int>(n), 0, sizeof(float));
            if (annotateLastValue && n > 0)
                plot::annotateClamped(s.xs[n - 1], s.ys[n - 1], ImVec2(-1, 0), "%s", annotation(s.ys[n - 1]).c_str());
        }
        plot::endPlot();
    }
    // Matches the two pushes, so the transparent backgrounds apply to this plot alone.
    plot::popStyleColor(2);
    ImGui::End();
    ImGui::PopStyleVar(1);
}
