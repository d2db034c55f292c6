// Plot layer: limits, ticks and annotation placement, and the layout of
// plots, lines, legend and annotations in a bare Dear ImGui context.

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cpp/bare_imgui.h"
#include "ui/plot_layer.h"

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double qnan = std::numeric_limits<double>::quiet_NaN();

// The tolerance widens the rectangle on all four sides, to allow for rounding and, with larger
// values, for line thickness.
bool inside(ImVec2 p, ImVec2 min, ImVec2 max, float tolerance = 0.5f) {
    return p.x >= min.x - tolerance && p.y >= min.y - tolerance && p.x <= max.x + tolerance && p.y <= max.y + tolerance;
}
}  // namespace

// NaN becomes 0, infinities become plus or minus FLT_MAX, and a maximum not above the minimum is
// moved above it. So {3, -2} gives 3..4, and two NaNs give first 0..0 and then 0..1.
TEST(PlotLimits, NonFiniteAndEmptyRangesBecomeDrawable) {
    struct Case {
        double min, max, wantMin, wantMax;
    };
    const double big = FLT_MAX;
    // In the last case adding 1 to 1e30 would be lost in double rounding, so the range is widened
    // in proportion to its value, here by 1e24.
    const Case cases[] = {
        {0, 10, 0, 10},      {0, 0, 0, 1},          {5, 5, 5, 6},      {3, -2, 3, 4},
        {qnan, 4, 0, 4},      {0, inf, 0, big},      {-inf, inf, -big, big},
        {qnan, qnan, 0, 1},    {1e30, 1e30, 1e30, 1e30 + 1e24},
    };
    for (const Case& c : cases) {
        const plot::Limits l = plot::sanitized(c.min, c.max);
        EXPECT_DOUBLE_EQ(l.min, c.wantMin) << c.min << ".." << c.max;
        EXPECT_DOUBLE_EQ(l.max, c.wantMax) << c.min << ".." << c.max;
        // Mapping values to pixels divides by the range, so equal limits must not get through.
        EXPECT_GT(l.max, l.min);
    }
}

// The interval count is a wish, not a promise: 0..230 in 3 intervals would need steps of 76.7,
// which becomes 100 and leaves the ticks 0, 100 and 200. The ends of the range are ticks only when
// they are multiples of the step, so -3..7 gives just 0 and 5.
TEST(PlotLimits, TicksAreRoundValuesInsideTheRange) {
    struct Case {
        plot::Limits limits;
        int intervals;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {{0, 10}, 5, {0, 2, 4, 6, 8, 10}},
        {{0, 1}, 2, {0, 0.5, 1}},
        {{-3, 7}, 2, {0, 5}},
        {{0.5, 3.2}, 3, {1, 2, 3}},
        {{0, 230}, 3, {0, 100, 200}},
        {{-1e-3, 1e-3}, 2, {-1e-3, 0, 1e-3}},
    };
    for (const Case& c : cases) {
        const std::vector<double> t = plot::ticks(c.limits, c.intervals);
        // Has to stop the test, because the loop below indexes both vectors.
        ASSERT_EQ(t.size(), c.ticks.size()) << c.limits.min << ".." << c.limits.max;
        // An absolute tolerance, since a tick of 0 may come out as a tiny rounding remainder.
        for (size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i], c.ticks[i], 1e-12) << i;
    }
    // huge ranges stay bounded; a range lost in rounding gives none
    const std::vector<double> huge = plot::ticks(plot::sanitized(-inf, inf), 4);
    EXPECT_GE(huge.size(), 2u);
    EXPECT_LE(huge.size(), 12u);
    // Passed without sanitized(), which would have widened it. A step cannot advance through an
    // empty range, so the answer is an empty vector and not an endless loop.
    EXPECT_TRUE(plot::ticks({1e300, 1e300}, 4).empty());
}

// The sign of each offset component picks the side. Negative puts the box before the point, 50 - 1
// - 20 = 29; zero centres it, 25 - 10 / 2 = 20; positive puts it after, 50 + 4 = 54. The result is
// then clamped so the whole box fits the area.
TEST(PlotLimits, AnnotationsSitByTheirPointAndStayInTheArea) {
    const ImVec2 min(0, 0), max(100, 50), size(20, 10);
    struct Case {
        ImVec2 pixel, offset, corner;
    };
    // In the fourth case x is 100 - 1 - 20 = 79 and fits, while y would be 50 - 5 = 45 and is
    // pulled up to 50 - 10 = 40.
    const Case cases[] = {
        {{50, 25}, {-1, 0}, {29, 20}},   // left of the point, centred vertically
        {{50, 25}, {4, 4}, {54, 29}},    // right of and below
        {{50, 25}, {0, -2}, {40, 13}},   // centred, above
        {{100, 50}, {-1, 0}, {79, 40}},  // the last point at the corner: clamped up
        {{0, 0}, {-1, 0}, {0, 0}},       // clamped right and down
        {{500, -80}, {3, 3}, {80, 0}},
    };
    for (const Case& c : cases) {
        const ImVec2 corner = plot::annotationCorner(c.pixel, c.offset, size, min, max);
        EXPECT_FLOAT_EQ(corner.x, c.corner.x) << c.pixel.x << "," << c.pixel.y;
        EXPECT_FLOAT_EQ(corner.y, c.corner.y) << c.pixel.x << "," << c.pixel.y;
    }
    // a box larger than the area keeps its top-left corner in it
    const ImVec2 big = plot::annotationCorner({50, 25}, {-1, 0}, {300, 100}, min, max);
    EXPECT_FLOAT_EQ(big.x, 0);
    EXPECT_FLOAT_EQ(big.y, 0);
}

class PlotLayer : public BareImGui {
protected:
    void SetUp() override {
        BareImGui::SetUp();
        // The plot context is made after the ImGui one and destroyed before it.
        ctx = plot::createContext();
    }
    void TearDown() override {
        plot::destroyContext();
        BareImGui::TearDown();
    }

    // One frame with a plot of 0..xMax, 0..yMax in a 400 x 300 window.
    template <class Items>
    plot::PlotInfo plotFrame(Items&& items, double xMax = 10, double yMax = 10, int flags = 0,
                             int xFlags = plot::NoTickLabels, const char* xLabel = nullptr,
                             const char* yLabel = nullptr, const char* y2Label = nullptr) {
        // Runs one whole frame, and items() only between a successful beginPlot and its endPlot.
        // The result is returned by value, so a test can keep it and compare it with later frames.
        // A size of -1 on both axes fills the window up to one pixel from the edge.
        frame([&] {
            // Set in every frame with ImGuiCond_Always, so limits from an earlier call for the
            // same plot do not carry over.
            plot::setNextPlotLimits(0, xMax, 0, yMax, ImGuiCond_Always);
            if (plot::beginPlot("plot", xLabel, yLabel, ImVec2(-1, -1), flags, xFlags, plot::AxisNone,
                                plot::NoGridLines, plot::NoGridLines, y2Label, nullptr)) {
                items();
                plot::endPlot();
            }
        }, ImVec2(400, 300));
        return plot::lastPlot();
    }

    // The context made in SetUp, kept to compare with currentContext().
    plot::Context* ctx = nullptr;
};

TEST_F(PlotLayer, ContextsAreProcessWideAndFirstComesFirst) {
    EXPECT_EQ(plot::currentContext(), ctx);
    // A second context does not become current while the first exists, and destroying it leaves
    // the first in place.
    plot::Context* second = plot::createContext();
    EXPECT_EQ(plot::currentContext(), ctx);
    plot::destroyContext(second);
    EXPECT_EQ(plot::currentContext(), ctx);
    plot::pushStyleColor(plot::FrameBg, ImVec4(1, 0, 0, 1));
    plot::pushStyleColor(plot::PlotBg, ImVec4(0, 1, 0, 1));
    // Popping goes in reverse order and stops when the stack is empty, so the surplus count does
    // no harm to the colours.
    plot::popStyleColor(5);  // more than pushed: restores both, no more
    plot::Style defaults;
    EXPECT_EQ(plot::style().colors[plot::FrameBg].x, defaults.colors[plot::FrameBg].x);
    EXPECT_EQ(plot::style().colors[plot::PlotBg].y, defaults.colors[plot::PlotBg].y);
    plot::destroyContext();
    EXPECT_EQ(plot::currentContext(), nullptr);
    // Without a context style() has nothing to return and throws, while the drawing calls below
    // simply return.
    EXPECT_THROW(plot::style(), std::runtime_error);
    EXPECT_FALSE(plot::beginPlot("p"));
    plot::endPlot();
    // The count is 3 but the arrays are null, so the call must return before it reads a point.
    plot::plotLine("a", nullptr, nullptr, 3);
    // TearDown destroys the current context, so the test leaves one behind.
    ctx = plot::createContext();
}

TEST_F(PlotLayer, FrameFillsTheWindowAndLabelsTakeTheirRoom) {
    const plot::PlotInfo bare = plotFrame([] {});
    ImGuiWindow* window = ImGui::FindWindowByName("test");
    // The width and height of -1 put the right and bottom edges one pixel inside the content
    // region, while the left edge touches it.
    EXPECT_FLOAT_EQ(bare.frameMin.x, window->ContentRegionRect.Min.x);
    EXPECT_FLOAT_EQ(bare.frameMax.x, window->ContentRegionRect.Max.x - 1);
    EXPECT_FLOAT_EQ(bare.frameMax.y, window->ContentRegionRect.Max.y - 1);
    EXPECT_TRUE(bare.titleShown);
    EXPECT_TRUE(inside(bare.plotMin, bare.frameMin, bare.frameMax));
    EXPECT_TRUE(inside(bare.plotMax, bare.frameMin, bare.frameMax));
    EXPECT_DOUBLE_EQ(bare.xMax, 10);
    EXPECT_DOUBLE_EQ(bare.yMax, 10);
    EXPECT_FALSE(bare.yTicks.empty());
    // Ticks are reported even though the x tick labels are switched off in plotFrame's default
    // flags.
    EXPECT_FALSE(bare.xTicks.empty());

    // The plot without title or labels has the largest area, and serves as the reference for the
    // comparisons below.
    const plot::PlotInfo untitled = plotFrame([] {}, 10, 10, plot::NoTitle);
    EXPECT_FALSE(untitled.titleShown);
    EXPECT_LT(untitled.plotMin.y, bare.plotMin.y);
    // The y label takes room on the left, which raises plotMin.x; the x label takes room below,
    // which lowers plotMax.y.
    const plot::PlotInfo labelled = plotFrame([] {}, 10, 10, plot::NoTitle, plot::NoTickLabels, "time", "value");
    EXPECT_TRUE(labelled.xLabelShown && labelled.yLabelShown);
    EXPECT_GT(labelled.plotMin.x, untitled.plotMin.x);
    EXPECT_LT(labelled.plotMax.y, untitled.plotMax.y);
    // AxisNone brings the x tick labels back, and they need height below the plot.
    const plot::PlotInfo xTickLabels = plotFrame([] {}, 10, 10, plot::NoTitle, plot::AxisNone);
    EXPECT_LT(xTickLabels.plotMax.y, untitled.plotMax.y);
    // the second y axis never shows, whatever its label
    const plot::PlotInfo y2 = plotFrame([] {}, 10, 10, plot::NoTitle, plot::NoTickLabels, nullptr, nullptr, "second");
    EXPECT_FLOAT_EQ(y2.plotMin.x, untitled.plotMin.x);
    EXPECT_FLOAT_EQ(y2.plotMax.x, untitled.plotMax.x);
    // empty labels are none
    const plot::PlotInfo empty = plotFrame([] {}, 10, 10, plot::NoTitle, plot::NoTickLabels, "", "");
    EXPECT_FALSE(empty.xLabelShown || empty.yLabelShown);
}

TEST_F(PlotLayer, LinesStayInsideThePlotArea) {
    // The limits are 0..10 on both axes, so only the third point, at y = -4, falls outside.
    const std::vector<float> xs = {0, 2, 5, 10}, ys = {0, 8, -4, 10};
    int first = 0, last = 0;
    const plot::PlotInfo info = plotFrame([&] {
        ImDrawList* draw = ImGui::GetWindowDrawList();
        // The indices are taken around the plotLine call, so frame, grid and legend vertices are
        // left out.
        first = draw->VtxBuffer.Size;
        plot::plotLine("line", xs.data(), ys.data(), 4);
        last = draw->VtxBuffer.Size;
    });
    ASSERT_GT(last, first);
    // The list belongs to the window and keeps its contents until the next frame refills it. The
    // same pointer therefore shows the second frame's vertices in the last loop.
    const ImDrawList* draw = ImGui::FindWindowByName("test")->DrawList;
    int outside = 0;
    // Two pixels of tolerance cover the line's thickness around points that lie on the edge.
    for (int i = first; i < last; ++i)
        if (!inside(draw->VtxBuffer[i].pos, info.plotMin, info.plotMax, 2)) ++outside;
    EXPECT_GT(outside, 0);  // the point at y = -4 lies below the area...
    // ... and the command drawing it clips to the area
    bool clipped = false;
    // ClipRect holds min x, min y, max x and max y as x, y, z and w, so this compares the left and
    // the bottom edge, the one that cuts off the low point.
    for (const ImDrawCmd& cmd : draw->CmdBuffer)
        if (cmd.ClipRect.x == info.plotMin.x && cmd.ClipRect.w == info.plotMax.y && cmd.ElemCount > 0) clipped = true;
    EXPECT_TRUE(clipped);
    // without it every vertex is inside
    const std::vector<float> ok = {0, 8, 4, 10};
    const plot::PlotInfo inner = plotFrame([&] {
        ImDrawList* d = ImGui::GetWindowDrawList();
        first = d->VtxBuffer.Size;
        plot::plotLine("line", xs.data(), ok.data(), 4);
        last = d->VtxBuffer.Size;
    });
    for (int i = first; i < last; ++i) EXPECT_TRUE(inside(draw->VtxBuffer[i].pos, inner.plotMin, inner.plotMax, 2)) << i;
}

TEST_F(PlotLayer, OffsetAndStrideReadTheSamePoints) {
    // interleaved x, y pairs read from offset 1 equal plain arrays rotated by one
    const float pairs[] = {0, 1, 4, 6, 9, 2, 10, 10};
    const float xs[] = {4, 9, 10, 0}, ys[] = {6, 2, 10, 1};
    // Runs one frame and returns the positions of the vertices that draw() added. Comparing these
    // shows whether two calls read the same points.
    auto vertices = [&](auto&& draw) {
        std::vector<ImVec2> out;
        plotFrame([&] {
            ImDrawList* d = ImGui::GetWindowDrawList();
            const int first = d->VtxBuffer.Size;
            draw();
            for (int i = first; i < d->VtxBuffer.Size; ++i) out.push_back(d->VtxBuffer[i].pos);
        });
        return out;
    };
    // The stride is in bytes and the offset in points. Point i is read at (offset + i) modulo
    // count, so offset 1 visits the pairs 1, 2, 3, 0, which gives x = 4, 9, 10, 0.
    const auto strided = vertices([&] { plot::plotLine("s", pairs, pairs + 1, 4, 1, 2 * sizeof(float)); });
    const auto plain = vertices([&] { plot::plotLine("s", xs, ys, 4); });
    // Offset -3 wraps to 1 with four points. A plain % would leave it negative and read before the
    // array.
    const auto negative = vertices([&] { plot::plotLine("s", pairs, pairs + 1, 4, -3, 2 * sizeof(float)); });
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(strided.size(), plain.size());
    ASSERT_EQ(negative.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_FLOAT_EQ(strided[i].x, plain[i].x) << i;
        EXPECT_FLOAT_EQ(strided[i].y, plain[i].y) << i;
        EXPECT_FLOAT_EQ(negative[i].x, plain[i].x) << i;
    }
    // fewer than two points draw nothing but still count as items
    const float one = 1;
    EXPECT_TRUE(vertices([&] { plot::plotLine("one", &one, &one, 1); }).empty());
    EXPECT_TRUE(vertices([&] { plot::plotLine("none", xs, ys, 0); }).empty());
    // A stride of zero draws nothing, although four points are given.
    EXPECT_TRUE(vertices([&] { plot::plotLine("zero stride", xs, ys, 4, 0, 0); }).empty());
    // lastPlot() describes only the latest frame, so the count is 1 for "zero stride" and not 3
    // for all of them.
    EXPECT_EQ(plot::lastPlot().items.size(), 1u);
}

TEST_F(PlotLayer, LegendListsItemsInCallOrderWithStableColours) {
    const float xs[] = {0, 10}, ys[] = {0, 10};
    // Text after ## belongs to the identity of an item but is not shown. "b##id" is therefore
    // listed as "b", and "##hidden" counts as an item without a legend entry: three items, two
    // entries.
    const plot::PlotInfo first = plotFrame([&] {
        plot::plotLine("a", xs, ys, 2);
        plot::plotLine("b##id", xs, ys, 2);
        plot::plotLine("##hidden", xs, ys, 2);
        plot::plotLine("a", xs, ys, 2);  // the same item again: one entry
    });
    ASSERT_EQ(first.items.size(), 3u);
    ASSERT_EQ(first.legend.size(), 2u);
    EXPECT_EQ(first.legend[0].label, "a");
    EXPECT_EQ(first.legend[1].label, "b");
    EXPECT_NE(first.legend[0].color, first.legend[1].color);
    EXPECT_TRUE(inside(first.legendMin, first.plotMin, first.plotMax));
    EXPECT_TRUE(inside(first.legendMax, first.plotMin, first.plotMax));
    EXPECT_GT(first.legend[1].swatchMin.y, first.legend[0].swatchMin.y);
    for (const auto& e : first.legend) {
        EXPECT_TRUE(inside(e.swatchMin, first.legendMin, first.legendMax));
        EXPECT_TRUE(inside(e.textPos, first.legendMin, first.legendMax));
    }
    // The same labels in the other order: the legend follows the calls of this frame, while each
    // colour stays with its label from the earlier frame.
    const plot::PlotInfo swapped = plotFrame([&] {
        plot::plotLine("b##id", xs, ys, 2);
        plot::plotLine("a", xs, ys, 2);
    });
    ASSERT_EQ(swapped.legend.size(), 2u);
    EXPECT_EQ(swapped.legend[0].label, "b");
    EXPECT_EQ(swapped.legend[0].color, first.legend[1].color);
    EXPECT_EQ(swapped.legend[1].color, first.legend[0].color);
    const plot::PlotInfo none = plotFrame([&] { plot::plotLine("a", xs, ys, 2); }, 10, 10, plot::NoLegend);
    EXPECT_TRUE(none.legend.empty());
}

TEST_F(PlotLayer, AnnotationsAreClampedIntoThePlot) {
    struct Case {
        double x, y;
        bool shown;
    };
    // Points outside the limits, even infinite ones, are pinned to the edge of the plot. NaN has
    // no side to be pinned to, so its annotation is left out.
    const Case cases[] = {{10, 10, true}, {0, 0, true}, {5, 5, true}, {-50, 1e9, true}, {inf, -inf, true},
                          {1e300, 1e300, true}, {qnan, 3, false}};
    for (const Case& c : cases) {
        // The text arrives through "%s" and contains "%d" itself. It has to stay as it is, which
        // fails if the finished text is formatted a second time.
        const plot::PlotInfo info = plotFrame([&] { plot::annotateClamped(c.x, c.y, ImVec2(-1, 0), "%s", "12%d"); });
        ASSERT_EQ(info.annotations.size(), c.shown ? 1u : 0u) << c.x << "," << c.y;
        // Without an annotation there is no element 0 to look at.
        if (!c.shown) continue;
        EXPECT_EQ(info.annotations[0].text, "12%d");
        EXPECT_TRUE(inside(info.annotations[0].min, info.plotMin, info.plotMax)) << c.x << "," << c.y;
        EXPECT_TRUE(inside(info.annotations[0].max, info.plotMin, info.plotMax)) << c.x << "," << c.y;
    }
    // the last point of a series: text ends just left of it
    const plot::PlotInfo mid = plotFrame([] { plot::annotateClamped(5, 5, ImVec2(-1, 0), "%d", 5); });
    // The limits are 0..10, so the value 5 lies in the middle of the area on both axes.
    const float pointX = (mid.plotMin.x + mid.plotMax.x) * 0.5f, pointY = (mid.plotMin.y + mid.plotMax.y) * 0.5f;
    // The x offset of -1 ends the box one pixel left of the point, and the y offset of 0 centres
    // it on the point's height.
    EXPECT_FLOAT_EQ(mid.annotations[0].max.x, pointX - 1);
    EXPECT_FLOAT_EQ((mid.annotations[0].min.y + mid.annotations[0].max.y) * 0.5f, pointY);
}

// Mixes NaN, infinities and extreme values in the data, the limits and the annotation offset. The
// limits must come out finite and ordered, and every vertex in the window must have finite
// coordinates of bounded size.
TEST_F(PlotLayer, HostileDataNeverLeavesTheFrame) {
    const float f = std::numeric_limits<float>::infinity(), n = std::numeric_limits<float>::quiet_NaN();
    const float xs[] = {0, 1, n, 3, f, 5, -f, FLT_MAX, 8}, ys[] = {FLT_MAX, -FLT_MAX, 2, n, 4, f, 6, 7, 1e38f};
    struct Case {
        double xMax, yMax;
    };
    // The pairs cover an ordinary range, an empty one, non-finite limits, maxima below the minimum
    // of 0, and a huge range.
    for (const Case& c : {Case{10, 10}, Case{0, 0}, Case{inf, qnan}, Case{-inf, -1}, Case{FLT_MAX, FLT_MAX}}) {
        const plot::PlotInfo info = plotFrame([&] {
            plot::plotLine("bad", xs, ys, 9);
            plot::annotateClamped(c.xMax, c.yMax, ImVec2(n, f), "%s", "x");
        }, c.xMax, c.yMax);
        EXPECT_TRUE(std::isfinite(info.xMax) && std::isfinite(info.yMax));
        EXPECT_GT(info.xMax, info.xMin);
        const ImDrawList* draw = ImGui::FindWindowByName("test")->DrawList;
        for (const ImDrawVert& v : draw->VtxBuffer) {
            EXPECT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y));
            // Being finite is not enough: an extreme value could still map to a huge pixel
            // coordinate, so the size is bounded as well.
            EXPECT_LE(std::fabs(v.pos.x), 2e7f);
            EXPECT_LE(std::fabs(v.pos.y), 2e7f);
        }
    }
}

TEST_F(PlotLayer, LongSeriesKeepSixteenBitIndicesValid) {
    // Tells ImGui that the renderer adds a vertex offset per draw command. Only then can one draw
    // list hold more vertices than a 16-bit index can reach.
    ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    std::vector<float> xs(100000), ys(100000);
    for (size_t i = 0; i < xs.size(); ++i) {
        xs[i] = static_cast<float>(i);
        // A sawtooth from 0 to 99, so all points lie within the limits and the line keeps changing
        // direction.
        ys[i] = static_cast<float>(i % 100);
    }
    int firstVertex = 0;
    plotFrame([&] {
        firstVertex = ImGui::GetWindowDrawList()->VtxBuffer.Size;
        plot::plotLine("long", xs.data(), ys.data(), static_cast<int>(xs.size()));
    }, 100000, 100);
    const ImDrawList* draw = ImGui::FindWindowByName("test")->DrawList;
    // Makes sure that the line really goes past the 16-bit range; with fewer vertices the check
    // below would show nothing.
    ASSERT_GT(draw->VtxBuffer.Size - firstVertex, 65536);
    // 16-bit indices reach every vertex of the line: none is lost to a wrap
    std::vector<bool> used(draw->VtxBuffer.Size);
    for (const ImDrawCmd& cmd : draw->CmdBuffer)
        for (unsigned int i = cmd.IdxOffset; i < cmd.IdxOffset + cmd.ElemCount; ++i) {
            // The index counts from the command's own offset: index 10 in a command with offset
            // 65000 means vertex 65010.
            const unsigned int v = cmd.VtxOffset + draw->IdxBuffer[i];
            // Checked before the write, which would otherwise go past the end of used.
            ASSERT_LT(v, used.size());
            used[v] = true;
        }
    int unused = 0;
    // An index that wrapped would point at an earlier vertex and leave its own unused, so one gap
    // is enough to reveal it.
    for (int v = firstVertex; v < draw->VtxBuffer.Size; ++v) unused += used[v] ? 0 : 1;
    EXPECT_EQ(unused, 0);
}

TEST_F(PlotLayer, NeedsAFrameAndAWindowThatShowsItems) {
    // The context exists but no frame has begun, so beginPlot refuses instead of using a window.
    EXPECT_FALSE(plot::beginPlot("outside a frame"));
    plot::endPlot();  // without a plot: nothing
    frame([] {
        // A collapsed window skips its items, which makes beginPlot return false although a frame
        // and a window exist.
        ImGui::SetNextWindowCollapsed(true);
        ImGui::Begin("collapsed", nullptr, ImGuiWindowFlags_NoSavedSettings);
        plot::setNextPlotLimits(0, 5, 0, 5, ImGuiCond_Always);
        EXPECT_FALSE(plot::beginPlot("p"));
        // ImGui needs End for every Begin, even when the window is collapsed. After it the window
        // of frame() is current again.
        ImGui::End();
        // the refused plot consumed the limits: a new plot starts at 0..1
        EXPECT_TRUE(plot::beginPlot("fresh"));
        plot::endPlot();
    });
    // An upper limit of 5 here would mean that the refused plot's limits had leaked into the next
    // one.
    EXPECT_DOUBLE_EQ(plot::lastPlot().xMax, 1);
}
