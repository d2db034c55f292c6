/*
 * Lays out and draws line plots on the current window's draw list. beginPlot takes the pending
 * limits, computes the plot area and ticks, draws everything behind the curves and marks the plot
 * as open in the shared context. plotLine and annotateClamped then work on that open plot: lines
 * are drawn at once, annotations are queued. endPlot draws the border, the legend and the queued
 * annotations, publishes the layout for lastPlot and closes the plot. Only one plot can be open at
 * a time, and endPlot must follow each beginPlot that returned true.
 */
#include "ui/plot_layer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

// Sections: context and style | pure layout helpers | begin and end |
// series and annotations | text drawing

namespace plot {

// ---------------------------------------------------------------------------
// Context and style
// ---------------------------------------------------------------------------

Style::Style() {
    const ImGuiStyle gui;  // default dark colours, no Dear ImGui context needed
    const ImVec4 text = gui.Colors[ImGuiCol_Text];
    colors[FrameBg] = gui.Colors[ImGuiCol_FrameBg];
    colors[PlotBg] = gui.Colors[ImGuiCol_WindowBg];
    colors[PlotBorder] = gui.Colors[ImGuiCol_Border];
    colors[LegendBg] = gui.Colors[ImGuiCol_PopupBg];
    colors[LegendBorder] = gui.Colors[ImGuiCol_Border];
    colors[LegendText] = text;
    colors[TitleText] = text;
    colors[InlayText] = text;
    colors[AxisText] = text;
    // The grid takes a quarter of the text's alpha, so it stays fainter than the tick labels.
    colors[AxisGrid] = ImVec4(text.x, text.y, text.z, text.w * 0.25f);
}

namespace {

// Series colours in order of first appearance in a plot.
const ImVec4 seriesColors[] = {
    {0.27f, 0.60f, 0.98f, 1}, {0.98f, 0.56f, 0.18f, 1}, {0.36f, 0.80f, 0.36f, 1}, {0.93f, 0.30f, 0.33f, 1},
    {0.68f, 0.50f, 0.95f, 1}, {0.92f, 0.82f, 0.26f, 1}, {0.30f, 0.85f, 0.86f, 1}, {0.90f, 0.46f, 0.76f, 1},
};
constexpr int seriesColorCount = sizeof(seriesColors) / sizeof(seriesColors[0]);

// Largest points per polyline call: its vertices stay below 65536 with
// anti-aliased thick lines (at most 4 vertices per point).
constexpr int polylineChunk = 8192;

// What survives from frame to frame for one plot: its limits as they were requested, and the
// palette slot of each label id, so a series keeps its colour even when others stop being drawn.
struct PlotState {
    Limits x{0, 1}, y{0, 1};
    std::unordered_map<ImGuiID, int> colorIndex;
    int nextColor = 0;
};

// Queued with its text already formatted; endPlot needs the measured text size to place it.
struct Annotation {
    ImVec2 pixel, offset;
    std::string text;
};

}  // namespace

struct Context {
    Style style;
    // Each entry holds the colour a push replaced, not the one it set.
    std::vector<std::pair<Col, ImVec4>> colorStack;
    // Limits waiting for the next beginPlot, which uses them up.
    struct {
        bool set = false;
        ImGuiCond cond = 0;
        Limits x{0, 1}, y{0, 1};
    } next;
    // Keyed by the Dear ImGui id of the plot. The map keeps its elements in place when it grows,
    // so `current` can point into it.
    std::unordered_map<ImGuiID, PlotState> plots;

    // the open plot
    PlotState* current = nullptr;
    ImGuiWindow* window = nullptr;
    int flags = 0;
    PlotInfo info;
    // Ids already listed in info.items for the open plot.
    std::vector<ImGuiID> legendIds;
    std::vector<Annotation> annotations;
    // Scratch buffer of plotLine, kept here so that its capacity is reused between calls.
    std::vector<ImVec2> points;

    PlotInfo last;
};

namespace {
Context* gContext = nullptr;

Context& ctx() {
    if (!gContext) throw std::runtime_error("No plot context exists");
    return *gContext;
}

// Reads gContext without a check, so callers must have made sure that a context exists.
// GetColorU32 also applies Dear ImGui's global alpha.
ImU32 color(Col idx) { return ImGui::GetColorU32(gContext->style.colors[idx]); }
}  // namespace

Context* createContext() {
    Context* c = new Context();
    if (!gContext) gContext = c;
    return c;
}

// Destroying a context that is not current leaves the current one in place; with no context at
// all, the delete of a null pointer does nothing.
void destroyContext(Context* c) {
    if (!c) c = gContext;
    if (c == gContext) gContext = nullptr;
    delete c;
}

Context* currentContext() { return gContext; }

Style& style() { return ctx().style; }

void pushStyleColor(Col idx, const ImVec4& value) {
    Context& c = ctx();
    // A rejected index pushes nothing, so it must not be counted in the later pop.
    if (idx < 0 || idx >= ColCount) return;
    c.colorStack.emplace_back(idx, c.style.colors[idx]);
    c.style.colors[idx] = value;
}

void popStyleColor(int count) {
    Context& c = ctx();
    // Undone newest first: a colour pushed twice ends at its value from before the first push.
    for (; count > 0 && !c.colorStack.empty(); --count) {
        c.style.colors[c.colorStack.back().first] = c.colorStack.back().second;
        c.colorStack.pop_back();
    }
}

void setNextPlotLimits(double xMin, double xMax, double yMin, double yMax, ImGuiCond cond) {
    Context& c = ctx();
    c.next.set = true;
    c.next.cond = cond;
    c.next.x = {xMin, xMax};
    c.next.y = {yMin, yMax};
}

// ---------------------------------------------------------------------------
// Pure layout helpers
// ---------------------------------------------------------------------------

namespace {
double clampFinite(double v) {
    // std::clamp does not remove a NaN, so it is replaced first.
    if (std::isnan(v)) return 0.0;
    return std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
}

// Pixel coordinates far outside the area are clipped anyway; keeping them
// near it makes the conversion to float exact in range.
float toPixel(double v) { return static_cast<float>(std::clamp(v, -1.0e7, 1.0e7)); }
}  // namespace

Limits sanitized(double min, double max) {
    min = clampFinite(min);
    max = clampFinite(max);
    // The negated test also catches equal bounds: (0, 0) becomes 0 to 1 and (5, 2) becomes 5 to 6.
    // The relative part matters for large values, where adding 1 could vanish in rounding: from
    // 1e9 the range is widened by 1000. Later divisions by max - min rely on this.
    if (!(max > min)) max = min + std::max(1.0, std::fabs(min) * 1.0e-6);
    return {min, max};
}

std::vector<double> ticks(Limits limits, int intervals) {
    std::vector<double> out;
    const double range = limits.max - limits.min;
    if (!(range > 0) || !std::isfinite(range) || intervals < 1) return out;
    const double raw = range / intervals;
    // Splits the raw step into a power of ten and a factor n from 1 to about 10, then rounds n to
    // a convenient value. For 0 to 10 with 4 intervals, raw is 2.5, magnitude 1 and n 2.5, so the
    // step is 2 and the ticks are 0, 2, 4, 6, 8 and 10.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double n = raw / magnitude;
    const double step = (n < 1.5 ? 1 : n < 3 ? 2 : n < 7 ? 5 : 10) * magnitude;
    if (!(step > 0) || !std::isfinite(step)) return out;
    const double first = std::ceil(limits.min / step);
    const double last = std::floor(limits.max / step);
    // A narrow range far from zero can give indices so large that ++k no longer changes k;
    // bounding their difference also bounds the loop.
    if (!(last - first < 4.0 * intervals + 8)) return out;  // lost precision
    // Multiplying the index avoids the error that repeated addition would build up. The zero case
    // turns -0.0 into 0.0, which would otherwise be printed as "-0".
    for (double k = first; k <= last; ++k) out.push_back(k * step == 0 ? 0.0 : k * step);
    return out;
}

ImVec2 annotationCorner(ImVec2 pixel, ImVec2 offset, ImVec2 size, ImVec2 areaMin, ImVec2 areaMax) {
    // With p = 100 and a size of 30, an offset of -1 starts the box at 69, so it ends one pixel
    // before the point; 0 starts it at 85 and 5 starts it at 105.
    auto place = [](float p, float off, float s) { return off == 0 ? p - s * 0.5f : off > 0 ? p + off : p - s + off; };
    ImVec2 pos(place(pixel.x, offset.x, size.x), place(pixel.y, offset.y, size.y));
    // The lower bound is applied last, so a box larger than the area lines up with its top-left
    // corner and overflows to the right or bottom. std::clamp would not allow such crossed bounds.
    pos.x = std::max(std::min(pos.x, areaMax.x - size.x), areaMin.x);
    pos.y = std::max(std::min(pos.y, areaMax.y - size.y), areaMin.y);
    return pos;
}

// ---------------------------------------------------------------------------
// Text drawing
// ---------------------------------------------------------------------------

namespace {

// For "Speed##2" this points just after "Speed"; without "##" it is the end of the string.
const char* shownEnd(const char* label) {
    const char* hashes = std::strstr(label, "##");
    return hashes ? hashes : label + std::strlen(label);
}

// The false turns off Dear ImGui's own "##" handling, so callers that want the id part hidden pass
// the end from shownEnd.
ImVec2 textSize(const char* s, const char* e = nullptr) { return ImGui::CalcTextSize(s, e, false); }

std::string formatTick(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Text turned a quarter counter-clockwise, read bottom to top; `pos` is the
// top-left corner of its box.
void addVerticalText(ImDrawList* draw, ImVec2 pos, ImU32 col, const char* s, const char* e) {
    ImFont* font = ImGui::GetFont();
    // Glyph metrics are stored for the font's own size and have to be scaled to the size in use.
    const float scale = ImGui::GetFontSize() / font->FontSize;
    const float width = textSize(s, e).x;
    // The text advances upwards, so it starts at the bottom of the box, one text width below
    // `pos`.
    const ImVec2 origin(pos.x, pos.y + width);  // baseline start, bottom left
    float pen = 0;
    while (s < e) {
        unsigned int c = static_cast<unsigned char>(*s);
        if (c < 0x80)
            ++s;
        else
            s += ImTextCharFromUtf8(&c, s, e);
        if (c == 0) break;
        const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(c));
        if (!g) continue;
        if (g->Visible) {
            // glyph box (x along the text, y down) turned: screen = origin + (y, -x)
            const float x0 = pen + g->X0 * scale, x1 = pen + g->X1 * scale;
            const float y0 = g->Y0 * scale, y1 = g->Y1 * scale;
            // One quad needs six indices and four vertices, and they must be reserved before
            // PrimQuadUV writes them. The corners are turned while the texture coordinates keep
            // their usual order, which is what rotates the glyph.
            draw->PrimReserve(6, 4);
            draw->PrimQuadUV(origin + ImVec2(y0, -x0), origin + ImVec2(y0, -x1), origin + ImVec2(y1, -x1),
                             origin + ImVec2(y1, -x0), ImVec2(g->U0, g->V0), ImVec2(g->U1, g->V0),
                             ImVec2(g->U1, g->V1), ImVec2(g->U0, g->V1), col);
        }
        pen += g->AdvanceX * scale;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Begin and end
// ---------------------------------------------------------------------------

bool beginPlot(const char* titleId, const char* xLabel, const char* yLabel, const ImVec2& size, int flags, int xFlags,
               int yFlags, int y2Flags, int y3Flags, const char* y2Label, const char* y3Label) {
    if (!gContext || !GImGui || !GImGui->WithinFrameScope || !titleId) return false;
    Context& c = *gContext;
    // Copied and cleared before the checks below, so limits meant for a plot in a skipped window
    // do not pass to the next plot.
    auto consumeNext = c.next;
    c.next.set = false;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (!window || window->SkipItems || c.current) return false;

    flags &= PlotFlagsMask;
    xFlags &= AxisFlagsMask;
    yFlags &= AxisFlagsMask;
    const Style& st = c.style;
    // The id depends on the window as well as the title, so equal titles in two windows have
    // separate limits and colours.
    const ImGuiID id = window->GetID(titleId);
    auto inserted = c.plots.try_emplace(id);
    PlotState& state = inserted.first->second;
    if (consumeNext.set) {
        const bool always = consumeNext.cond == 0 || consumeNext.cond == ImGuiCond_Always;
        // Any other condition applies only when try_emplace has just created the state. This runs
        // before the clipping test, so a plot that starts out of view still receives its first
        // limits.
        if (always || inserted.second) {
            state.x = consumeNext.x;
            state.y = consumeNext.y;
        }
    }
    // The state keeps the raw limits; drawing uses only these widened copies.
    const Limits xl = sanitized(state.x.min, state.x.max), yl = sanitized(state.y.min, state.y.max);

    // CalcItemSize gives a zero component the style's default size and measures a negative one
    // back from the end of the available region. The minimum size applies to these automatic sizes
    // only; an explicit positive size may be smaller.
    ImVec2 frameSize = ImGui::CalcItemSize(size, st.defaultSize.x, st.defaultSize.y);
    if (size.x <= 0) frameSize.x = std::max(frameSize.x, st.minSize.x);
    if (size.y <= 0) frameSize.y = std::max(frameSize.y, st.minSize.y);
    frameSize = ImFloor(ImMax(frameSize, ImVec2(1, 1)));
    const ImRect frame(window->DC.CursorPos, window->DC.CursorPos + frameSize);
    // The layout cursor moves on even when ItemAdd reports the frame as clipped, so the items
    // after it keep their places. No plot is open yet at that return.
    ImGui::ItemSize(frame);
    if (!ImGui::ItemAdd(frame, id)) return false;

    const bool title = !(flags & NoTitle) && shownEnd(titleId) != titleId;
    const bool xLab = xLabel && *xLabel, yLab = yLabel && *yLabel;
    const bool xTickLabels = !(xFlags & NoTickLabels), yTickLabels = !(yFlags & NoTickLabels);
    const float lineH = ImGui::GetTextLineHeight();

    ImRect area(frame.Min + st.plotPadding, frame.Max - st.plotPadding);
    if (title) area.Min.y += lineH + st.labelPadding.y;
    if (xTickLabels) area.Max.y -= lineH + st.labelPadding.y;
    if (xLab) area.Max.y -= lineH + st.labelPadding.y;
    if (yLab) area.Min.x += lineH + st.labelPadding.x;
    // The order matters: the height is settled by now, so the y ticks can be chosen; the widest of
    // their labels then fixes the left edge, and only after that is the width known for the x
    // ticks. A height of 300 pixels asks for 5 intervals.
    const std::vector<double> yTicks = ticks(yl, std::max(2, static_cast<int>(std::lround(area.GetHeight() / 60))));
    std::vector<std::string> yTickText;
    if (yTickLabels) {
        float widest = 0;
        for (double t : yTicks) {
            yTickText.push_back(formatTick(t));
            widest = std::max(widest, textSize(yTickText.back().c_str()).x);
        }
        area.Min.x += widest + st.labelPadding.x;
    }
    // In a small frame the paddings and labels can exceed the space; at least one pixel is kept
    // each way so that the area never turns inside out.
    area.Max = ImMax(area.Max, area.Min + ImVec2(1, 1));
    area = ImRect(ImFloor(area.Min), ImFloor(area.Max));
    const std::vector<double> xTicks = ticks(xl, std::max(2, static_cast<int>(std::lround(area.GetWidth() / 100))));

    // From here on the plot is open and no path returns false, so the state stored here is there
    // for endPlot to clear.
    c.current = &state;
    c.window = window;
    c.flags = flags;
    c.legendIds.clear();
    c.annotations.clear();
    PlotInfo& info = c.info;
    info = PlotInfo();
    info.frameMin = frame.Min;
    info.frameMax = frame.Max;
    info.plotMin = area.Min;
    info.plotMax = area.Max;
    info.xMin = xl.min;
    info.xMax = xl.max;
    info.yMin = yl.min;
    info.yMax = yl.max;
    info.xTicks = xTicks;
    info.yTicks = yTicks;
    info.titleShown = title;
    info.xLabelShown = xLab;
    info.yLabelShown = yLab;

    ImDrawList* draw = window->DrawList;
    draw->AddRectFilled(frame.Min, frame.Max, color(FrameBg), GImGui->Style.FrameRounding);
    draw->AddRectFilled(area.Min, area.Max, color(PlotBg));
    auto xPixel = [&](double v) { return toPixel(area.Min.x + (v - xl.min) / (xl.max - xl.min) * area.GetWidth()); };
    // Screen y grows downwards, so values are measured up from the bottom edge: with limits 0 to
    // 10 and an area from 100 to 300, the value 2.5 lands at 250.
    auto yPixel = [&](double v) { return toPixel(area.Max.y - (v - yl.min) / (yl.max - yl.min) * area.GetHeight()); };
    for (double t : xTicks) {
        const float x = IM_FLOOR(xPixel(t)) + 0.5f;
        if (!(xFlags & NoGridLines)) draw->AddLine({x, area.Min.y}, {x, area.Max.y}, color(AxisGrid));
        if (!(xFlags & NoTickMarks)) draw->AddLine({x, area.Max.y}, {x, area.Max.y - st.tickLength}, color(AxisText));
        if (xTickLabels) {
            const std::string s = formatTick(t);
            const float w = textSize(s.c_str()).x;
            draw->AddText({x - w * 0.5f, area.Max.y + st.labelPadding.y}, color(AxisText), s.c_str());
        }
    }
    for (size_t i = 0; i < yTicks.size(); ++i) {
        const float y = IM_FLOOR(yPixel(yTicks[i])) + 0.5f;
        if (!(yFlags & NoGridLines)) draw->AddLine({area.Min.x, y}, {area.Max.x, y}, color(AxisGrid));
        if (!(yFlags & NoTickMarks)) draw->AddLine({area.Min.x, y}, {area.Min.x + st.tickLength, y}, color(AxisText));
        if (yTickLabels) {
            const char* s = yTickText[i].c_str();
            const ImVec2 ts = textSize(s);
            draw->AddText({area.Min.x - st.labelPadding.x - ts.x, y - ts.y * 0.5f}, color(AxisText), s);
        }
    }
    if (title) {
        const char* e = shownEnd(titleId);
        const float w = textSize(titleId, e).x;
        draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), {IM_FLOOR(area.GetCenter().x - w * 0.5f), frame.Min.y + st.plotPadding.y},
                      color(TitleText), titleId, e);
    }
    if (xLab) {
        const char* e = shownEnd(xLabel);
        const float w = textSize(xLabel, e).x;
        draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), {IM_FLOOR(area.GetCenter().x - w * 0.5f), frame.Max.y - st.plotPadding.y - lineH},
                      color(AxisText), xLabel, e);
    }
    if (yLab) {
        const char* e = shownEnd(yLabel);
        const float w = textSize(yLabel, e).x;
        addVerticalText(draw, {frame.Min.x + st.plotPadding.x, IM_FLOOR(area.GetCenter().y - w * 0.5f)}, color(AxisText),
                        yLabel, e);
    }
    // Left pushed for the curves; endPlot pops it.
    draw->PushClipRect(area.Min, area.Max, true);
    return true;
}

void endPlot() {
    if (!gContext || !gContext->current) return;
    Context& c = *gContext;
    const Style& st = c.style;
    PlotInfo& info = c.info;
    ImDrawList* draw = c.window->DrawList;
    draw->PopClipRect();
    // Drawn after the curves and outside their clip rectangle, so they cannot cover the border.
    draw->AddRect(info.plotMin, info.plotMax, color(PlotBorder));

    if (!(c.flags & NoLegend)) {
        std::vector<const PlotInfo::Item*> shown;
        for (const PlotInfo::Item& item : info.items)
            if (!item.label.empty()) shown.push_back(&item);
        if (!shown.empty()) {
            const float lineH = ImGui::GetTextLineHeight();
            float widest = 0;
            for (const PlotInfo::Item* item : shown) widest = std::max(widest, textSize(item->label.c_str()).x);
            const ImVec2 min = info.plotMin + st.legendPadding;
            const ImVec2 entry(lineH + st.legendSpacing.x + widest, lineH);
            // Three entries with a line height of 13, no vertical spacing and an inner padding of
            // 5 give a height of 3 * 13 + 10 = 49.
            const ImVec2 max = min + st.legendInnerPadding * 2 +
                               ImVec2(entry.x, entry.y * shown.size() + st.legendSpacing.y * (shown.size() - 1));
            draw->PushClipRect(info.plotMin, info.plotMax, true);
            draw->AddRectFilled(min, max, color(LegendBg));
            draw->AddRect(min, max, color(LegendBorder));
            info.legendMin = min;
            info.legendMax = max;
            ImVec2 pos = min + st.legendInnerPadding;
            for (const PlotInfo::Item* item : shown) {
                const ImVec2 swatchMin = pos + ImVec2(1, 1), swatchMax = pos + ImVec2(lineH - 1, lineH - 1);
                const ImVec2 textPos(pos.x + lineH + st.legendSpacing.x, pos.y);
                draw->AddRectFilled(swatchMin, swatchMax, item->color);
                draw->AddText(textPos, color(LegendText), item->label.c_str());
                info.legend.push_back({item->label, item->color, swatchMin, swatchMax, textPos});
                pos.y += lineH + st.legendSpacing.y;
            }
            draw->PopClipRect();
        }
    }

    if (!c.annotations.empty()) {
        draw->PushClipRect(info.plotMin, info.plotMax, true);
        // Drawn after the legend, so a value text that overlaps it stays on top.
        for (const Annotation& a : c.annotations) {
            const ImVec2 size = textSize(a.text.c_str()) + st.annotationPadding * 2;
            const ImVec2 pos = annotationCorner(a.pixel, a.offset, size, info.plotMin, info.plotMax);
            draw->AddText(pos + st.annotationPadding, color(InlayText), a.text.c_str());
            info.annotations.push_back({a.text, pos, pos + size});
        }
        draw->PopClipRect();
    }
    // lastPlot changes only here. The moved-from info is replaced by a fresh one, and clearing
    // `current` lets the next beginPlot succeed.
    c.last = std::move(info);
    c.info = PlotInfo();
    c.current = nullptr;
    c.window = nullptr;
}

// The reference stays tied to the context: the next endPlot overwrites what it shows, and
// destroying the context ends it.
const PlotInfo& lastPlot() { return ctx().last; }

// ---------------------------------------------------------------------------
// Series and annotations
// ---------------------------------------------------------------------------

void plotLine(const char* labelId, const float* xs, const float* ys, int count, int offset, int stride) {
    if (!gContext || !gContext->current || !labelId) return;
    Context& c = *gContext;
    PlotInfo& info = c.info;
    const ImGuiID id = c.window->GetID(labelId);
    // A label seen for the first time takes the next palette slot. The slot number keeps growing
    // and is wrapped on use, so slot 8 shares the colour of slot 0.
    auto slot = c.current->colorIndex.try_emplace(id, c.current->nextColor);
    if (slot.second) ++c.current->nextColor;
    const ImU32 col = ImGui::GetColorU32(seriesColors[slot.first->second % seriesColorCount]);
    // Plotting the same label again draws another line in the same colour but adds no second
    // legend entry; the first call's count is the one reported.
    if (std::find(c.legendIds.begin(), c.legendIds.end(), id) == c.legendIds.end()) {
        c.legendIds.push_back(id);
        info.items.push_back({std::string(labelId, shownEnd(labelId)), col, std::max(count, 0)});
    }
    // Checked after the registration above, so a series with a single point still has its colour
    // and legend entry.
    if (count < 2 || !xs || !ys || stride <= 0) return;

    const double x0 = info.xMin, xScale = (info.plotMax.x - info.plotMin.x) / (info.xMax - info.xMin);
    const double y0 = info.yMin, yScale = (info.plotMax.y - info.plotMin.y) / (info.yMax - info.yMin);
    const double left = info.plotMin.x, bottom = info.plotMax.y;
    // Brings negative and oversized offsets into range: -1 with 5 points gives 4, so the points
    // are read in the order 4, 0, 1, 2, 3.
    const long long start = ((offset % count) + count) % count;
    const char* xb = reinterpret_cast<const char*>(xs);
    const char* yb = reinterpret_cast<const char*>(ys);
    ImDrawList* draw = c.window->DrawList;
    const float weight = c.style.lineWeight;
    std::vector<ImVec2>& pts = c.points;
    pts.clear();
    auto flush = [&] {
        if (pts.size() >= 2) draw->AddPolyline(pts.data(), static_cast<int>(pts.size()), col, 0, weight);
        pts.clear();
    };
    for (long long i = 0; i < count; ++i) {
        const long long k = (start + i) % count;
        // The stride is in bytes, hence the char pointers; this also allows coordinates that sit
        // inside larger records.
        const float x = *reinterpret_cast<const float*>(xb + k * stride);
        const float y = *reinterpret_cast<const float*>(yb + k * stride);
        if (!std::isfinite(x) || !std::isfinite(y)) {
            // Ends the current run so that no line bridges the gap; a lone point between two gaps
            // draws nothing.
            flush();
            continue;
        }
        pts.emplace_back(toPixel(left + (x - x0) * xScale), toPixel(bottom - (y - y0) * yScale));
        if (static_cast<int>(pts.size()) == polylineChunk) {
            // The last point of a full chunk also starts the next one, otherwise the segment
            // between them would be missing: 10000 points are drawn as 8192 and then 1809.
            const ImVec2 joint = pts.back();
            flush();
            pts.push_back(joint);
        }
    }
    flush();
}

void annotateClamped(double x, double y, const ImVec2& pixelOffset, const char* fmt, ...) {
    if (!gContext || !gContext->current || !fmt || std::isnan(x) || std::isnan(y)) return;
    Context& c = *gContext;
    const PlotInfo& info = c.info;
    // An infinite coordinate becomes the largest float, lands far outside the area, and
    // annotationCorner later brings its box to the nearest edge.
    const double px = info.plotMin.x + (clampFinite(x) - info.xMin) / (info.xMax - info.xMin) * (info.plotMax.x - info.plotMin.x);
    const double py = info.plotMax.y - (clampFinite(y) - info.yMin) / (info.yMax - info.yMin) * (info.plotMax.y - info.plotMin.y);
    ImGuiTextBuffer text;
    va_list args;
    va_start(args, fmt);
    text.appendfv(fmt, args);
    va_end(args);
    // A non-finite offset counts as 0, which centres the text on that axis.
    const ImVec2 offset(std::isfinite(pixelOffset.x) ? pixelOffset.x : 0.0f, std::isfinite(pixelOffset.y) ? pixelOffset.y : 0.0f);
    c.annotations.push_back({ImVec2(toPixel(px), toPixel(py)), offset, text.c_str()});
}

}  // namespace plot
