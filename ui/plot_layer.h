#pragma once
// Line plots drawn on Dear ImGui draw lists, free of OpenGL and Python: a
// process-wide context with a style, limits for the next plot, a plot frame
// with title, axis labels, ticks and grid, line series read with an offset
// and a stride, annotations clamped inside the plot area, and a legend.
//
// Coordinates are doubles until they become pixels; non-finite limits are
// clamped and empty ranges widened, so no input reaches Dear ImGui as a NaN
// or an out-of-range conversion. Lines are emitted in chunks that keep each
// draw-list reservation below 16-bit vertex indices.

#include <string>
#include <vector>

#include <imgui.h>

namespace plot {

// Plot flags.
enum : int {
    NoTitle = 1 << 0,
    NoLegend = 1 << 1,
    PlotFlagsMask = NoTitle | NoLegend,
};

// Axis flags.
enum : int {
    AxisNone = 0,
    NoGridLines = 1 << 0,
    NoTickMarks = 1 << 1,
    NoTickLabels = 1 << 2,
    AxisFlagsMask = NoGridLines | NoTickMarks | NoTickLabels,
};

enum Col : int {
    FrameBg,
    PlotBg,
    PlotBorder,
    LegendBg,
    LegendBorder,
    LegendText,
    TitleText,
    InlayText,
    AxisText,
    AxisGrid,
    ColCount,
};

struct Style {
    Style();  // colours from Dear ImGui's default dark style
    ImVec4 colors[ColCount];
    float lineWeight = 1.0f;
    float tickLength = 6.0f;
    ImVec2 plotPadding{10, 10};
    ImVec2 labelPadding{5, 5};
    ImVec2 legendPadding{10, 10};
    ImVec2 legendInnerPadding{5, 5};
    ImVec2 legendSpacing{5, 0};
    ImVec2 annotationPadding{2, 2};
    ImVec2 defaultSize{400, 300};
    ImVec2 minSize{200, 150};
};

struct Context;

// The first context created becomes the current one.
Context* createContext();
// Destroys ctx (the current context when null); the current context is then
// null if it was ctx.
void destroyContext(Context* ctx = nullptr);
Context* currentContext();

// The current context's style; throws std::runtime_error without a context.
Style& style();
void pushStyleColor(Col idx, const ImVec4& color);
void popStyleColor(int count = 1);  // at most as many as were pushed

// Limits of the next beginPlot; ImGuiCond_Always (or 0) applies them every
// time, ImGuiCond_Once and ImGuiCond_FirstUseEver only to a new plot.
void setNextPlotLimits(double xMin, double xMax, double yMin, double yMax, ImGuiCond cond = ImGuiCond_Once);

// Opens a plot item of `size` (a component <= 0 takes the remaining region
// minus its magnitude, as Dear ImGui's item sizes do) in the current window.
// Null or empty labels show none. The second and third y axes are never
// shown: their flags and labels are accepted and ignored. Returns false, and
// needs no endPlot, without a context, an open frame, a current window, or
// when the window skips its items.
bool beginPlot(const char* titleId, const char* xLabel = nullptr, const char* yLabel = nullptr,
               const ImVec2& size = ImVec2(-1, 0), int flags = 0, int xFlags = AxisNone, int yFlags = AxisNone,
               int y2Flags = NoGridLines, int y3Flags = NoGridLines, const char* y2Label = nullptr,
               const char* y3Label = nullptr);
void endPlot();

// Point i of `count` is read at index (offset + i) mod count, `stride` bytes
// apart. Segments with a non-finite end are skipped. A label's text after
// "##" is part of its id only; an empty shown label has no legend entry.
void plotLine(const char* labelId, const float* xs, const float* ys, int count, int offset = 0,
              int stride = sizeof(float));

// Text at a plot point, moved by the pixel offset's direction (negative:
// left of / above the point, zero: centred) and kept inside the plot area.
// Skipped for a NaN coordinate.
void annotateClamped(double x, double y, const ImVec2& pixelOffset, const char* fmt, ...) IM_FMTARGS(4);

// What the last ended plot laid out, in screen pixels.
struct PlotInfo {
    struct Item {
        std::string label;  // shown label
        ImU32 color;
        int count;
    };
    struct LegendEntry {
        std::string label;
        ImU32 color;
        ImVec2 swatchMin, swatchMax, textPos;
    };
    struct Annotation {
        std::string text;
        ImVec2 min, max;  // with its padding
    };
    ImVec2 frameMin, frameMax, plotMin, plotMax;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // the limits drawn
    std::vector<double> xTicks, yTicks;
    bool titleShown = false, xLabelShown = false, yLabelShown = false;
    std::vector<Item> items;
    ImVec2 legendMin, legendMax;
    std::vector<LegendEntry> legend;
    std::vector<Annotation> annotations;
};
const PlotInfo& lastPlot();

// Pure helpers of the layout.
struct Limits {
    double min, max;
};
// Non-finite bounds clamped to +-FLT_MAX; an empty or reversed range widened
// upwards from min.
Limits sanitized(double min, double max);
// Round tick values (1, 2 or 5 times a power of ten apart) inside [min, max],
// about `intervals` of them; empty for a range that is not drawable.
std::vector<double> ticks(Limits limits, int intervals);
// The top-left corner of an annotation box of `size` for the point `pixel`
// with the offset's direction, clamped into [areaMin, areaMax].
ImVec2 annotationCorner(ImVec2 pixel, ImVec2 offset, ImVec2 size, ImVec2 areaMin, ImVec2 areaMax);

}  // namespace plot
