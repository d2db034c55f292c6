// Fonts, the markdown span callback and the image buttons in a bare Dear
// ImGui context; the Plot element in a user interface on a hidden window.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pybind11/embed.h>

#include "core/context.h"
#include "core/window.h"
#include "tests/cpp/bare_imgui.h"
#include "ui/image_widgets.h"
#include "ui/plot.h"
#include "ui/plot_layer.h"
#include "ui/ui_fonts.h"
#include "ui/ui_manager.h"

namespace {
// The paths below are built from this string. Globals in one source file are initialised in the
// order they are defined, so it has to stay first.
const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
const std::string sans = dejavu + "DejaVuSans.ttf";
const std::string sansOblique = dejavu + "DejaVuSans-Oblique.ttf";
const std::string sansBold = dejavu + "DejaVuSans-Bold.ttf";
constexpr float qnan = std::numeric_limits<float>::quiet_NaN();

// Points on the border count as inside.
bool inside(ImVec2 p, ImVec2 min, ImVec2 max) { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
}  // namespace

// Each test starts with an empty atlas, and the static font pointers and heading fonts are
// forgotten at its end, because they refer to an atlas that is destroyed with the context.
class Fonts : public BareImGui {
protected:
    void SetUp() override {
        // The skip returns before the base class makes its context. TearDown still runs after a
        // skip, which is why it tests the context before passing on to the base.
        if (!std::filesystem::exists(sans)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
        BareImGui::SetUp();
        ImGui::GetIO().Fonts->Clear();  // no font yet, as before a manager's first frame
    }
    void TearDown() override {
        UIManager::italicFont = UIManager::boldFont = nullptr;
        uiFonts::forgetHeadingFonts();
        if (context) BareImGui::TearDown();
    }
    ImFontAtlas& atlas() { return *ImGui::GetIO().Fonts; }
    // Asking for the pixels makes Dear ImGui rasterise the atlas. Glyph lookups and NewFrame both
    // need that to have happened.
    void build() {
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        atlas().GetTexDataAsRGBA32(&pixels, &w, &h);
        ASSERT_NE(pixels, nullptr);
    }
};

TEST_F(Fonts, DefaultFontsAndTheirStyleScale) {
    // The loaded size is a whole number: 15.95 gives 16 but 15.8 gives 15. The style scale goes by
    // multiples of 13, so 18 keeps 1 and 26 gives 2. Where no italic or bold file is named, the
    // flags ask the font builder to slant or embolden the regular one.
    struct Case {
        float sizePx;
        std::string italic, bold;
        float loaded, scale;
        unsigned int italicFlags, boldFlags;
    };
    const Case cases[] = {
        {18, "", "", 18, 1, 0x40, 0x20},
        {18, sansOblique, sansBold, 18, 1, 0, 0},
        {26, "", sansBold, 26, 2, 0x40, 0},
        {15.95f, "", "", 16, 1, 0x40, 0x20},
        {15.8f, "", "", 15, 1, 0x40, 0x20},
        {10, "", "", 10, 1, 0x40, 0x20},  // below 13: scaled by 1, never by 0
    };
    const float padding = ImGuiStyle().WindowPadding.x;
    for (const Case& c : cases) {
        // Adding the fonts multiplies the current style. Without this reset, the doubling from the
        // 26 pixel row would carry over into the rows after it.
        ImGui::GetStyle() = ImGuiStyle();
        atlas().Clear();
        uiFonts::addDefaultFonts(sans, c.sizePx, c.italic, c.bold);
        // An ASSERT, because the checks below index the three entries in the order regular,
        // italic, bold.
        ASSERT_EQ(atlas().ConfigData.Size, 3) << c.sizePx;
        for (const ImFontConfig& cfg : atlas().ConfigData) EXPECT_FLOAT_EQ(cfg.SizePixels, c.loaded) << c.sizePx;
        EXPECT_EQ(atlas().ConfigData[0].FontBuilderFlags, 0u);
        EXPECT_EQ(atlas().ConfigData[1].FontBuilderFlags, c.italicFlags);
        EXPECT_EQ(atlas().ConfigData[2].FontBuilderFlags, c.boldFlags);
        EXPECT_EQ(UIManager::italicFont, atlas().Fonts[1]);
        EXPECT_EQ(UIManager::boldFont, atlas().Fonts[2]);
        EXPECT_FLOAT_EQ(ImGui::GetStyle().WindowPadding.x, padding * c.scale) << c.sizePx;
    }
    // the oblique and bold flags are rendered: bold glyphs advance further
    atlas().Clear();
    uiFonts::addDefaultFonts(sans, 20, "", "");
    build();
    const float regular = atlas().Fonts[0]->FindGlyph('m')->AdvanceX;
    // The bold and italic fonts come from the same file as the regular one here, so a difference
    // in the glyphs can only come from the flags.
    EXPECT_GT(atlas().Fonts[2]->FindGlyph('m')->AdvanceX, regular);
    EXPECT_NE(atlas().Fonts[1]->FindGlyph('l')->X1, atlas().Fonts[0]->FindGlyph('l')->X1);
    ImGui::NewFrame();  // the built atlas carries a frame
    ImGui::Render();
}

// Each refused call must leave the atlas, the style and the heading fonts as they were. The atlas
// is not cleared between rows, so anything left behind would also show in the rows that follow.
TEST_F(Fonts, BadSizesAndFilesChangeNothing) {
    const std::string notAFont = (std::filesystem::temp_directory_path() / "zirv_not_a_font.ttf").string();
    std::ofstream(notAFont) << "this is not a font";
    struct Case {
        std::string path, italic, bold;
        float size;
        bool invalidArgument;  // otherwise a runtime error
    };
    // A size that is not a number, below 1 or as large as 513 is an invalid argument; a file that
    // cannot be loaded is a runtime error. In the rows with a bad italic or bold file the regular
    // one is good, yet it must not stay in the atlas either. The last row passes a directory.
    const Case cases[] = {
        {sans, "", "", 0, true},          {sans, "", "", -3, true},   {sans, "", "", 0.5f, true},
        {sans, "", "", qnan, true},       {sans, "", "", 513, true},  {"/no/such/font.ttf", "", "", 12, false},
        {notAFont, "", "", 12, false},    {sans, "/no/italic.ttf", "", 12, false},
        {sans, "", notAFont, 12, false},  {dejavu, "", "", 12, false},
    };
    for (const Case& c : cases) {
        const float padding = ImGui::GetStyle().WindowPadding.x;
        if (c.invalidArgument) {
            EXPECT_THROW(uiFonts::addDefaultFonts(c.path, c.size, c.italic, c.bold), std::invalid_argument) << c.size;
            EXPECT_THROW(uiFonts::addHeadingFont(1, c.path, c.size, true), std::invalid_argument) << c.size;
        } else {
            EXPECT_THROW(uiFonts::addDefaultFonts(c.path, c.size, c.italic, c.bold), std::runtime_error) << c.path;
            // Heading fonts take a single path. In the rows with a bad italic or bold file that
            // path is valid, so the heading call would succeed and add a font.
            if (c.italic.empty() && c.bold.empty())
                EXPECT_THROW(uiFonts::addHeadingFont(2, c.path, c.size, true), std::runtime_error) << c.path;
        }
        EXPECT_EQ(atlas().ConfigData.Size, 0) << c.path << " " << c.size;
        EXPECT_EQ(ImGui::GetStyle().WindowPadding.x, padding);
        EXPECT_EQ(uiFonts::headingFormat(1).font, nullptr);
    }
    std::remove(notAFont.c_str());
    // a locked atlas (a frame is open) takes no font
    build();
    // NewFrame locks the atlas until the frame ends. Render ends it, which has to happen before
    // the context is destroyed below.
    ImGui::NewFrame();
    EXPECT_THROW(uiFonts::addDefaultFonts(sans, 14, "", ""), std::runtime_error);
    EXPECT_THROW(uiFonts::addHeadingFont(3, sans, 14, true), std::runtime_error);
    ImGui::Render();
    // no context at all
    BareImGui::TearDown();
    // The context has just been destroyed by hand. Clearing the pointer keeps the fixture's
    // TearDown from destroying it a second time.
    context = nullptr;
    EXPECT_THROW(uiFonts::addDefaultFonts(sans, 14, "", ""), std::runtime_error);
}

TEST_F(Fonts, MarkdownSpansUseTheirFonts) {
    uiFonts::addDefaultFonts(sans, 13, "", "");
    uiFonts::addHeadingFont(1, sans, 30, true);
    uiFonts::addHeadingFont(2, sans, 24, false);
    uiFonts::addHeadingFont(3, sans, 18, true);
    build();
    ImFont* h1 = uiFonts::headingFormat(1).font;
    ImFont* h3 = uiFonts::headingFormat(3).font;
    // Levels past the last one defined use the format of level 3, both its font and its separator.
    EXPECT_EQ(uiFonts::headingFormat(4).font, h3);
    EXPECT_EQ(uiFonts::headingFormat(9).separator, true);
    EXPECT_EQ(uiFonts::headingFormat(2).separator, false);

    // Static, so that the lambda below can reach it without a capture. It therefore has to be
    // cleared before use.
    static std::vector<ImFont*> fonts;
    fonts.clear();
    markdown::Config traced = uiFonts::markdownConfig();
    // The real callback runs first, so at the start of a span the current font is the one it has
    // just pushed. Ends are passed on but not recorded.
    traced.format = [](const markdown::SpanInfo& span, bool start) {
        uiFonts::formatSpan(span, start);
        if (start) fonts.push_back(ImGui::GetFont());
    };
    struct Case {
        std::string text;
        ImFont* font;
    };
    const Case cases[] = {{"# one", h1}, {"## two", uiFonts::headingFormat(2).font}, {"### three", h3},
                          {"##### five", h3}, {"x *it*", UIManager::italicFont}, {"x **bold**", UIManager::boldFont},
                          {"plain", atlas().Fonts[0]}};
    for (const Case& c : cases) {
        fonts.clear();
        float height = 0;
        frame([&] {
            // The font stack must be as deep after rendering as before, which shows that each font
            // pushed for a span was popped again.
            const int stack = GImGui->FontStack.Size;
            const float y0 = ImGui::GetCursorPosY();
            markdown::render(c.text.data(), c.text.size(), traced);
            height = ImGui::GetCursorPosY() - y0;
            EXPECT_EQ(GImGui->FontStack.Size, stack);
        });
        ASSERT_FALSE(fonts.empty()) << c.text;
        // Spans can nest, so the last one opened is the one that carries the marked text: for "x
        // *it*" that is the emphasis.
        EXPECT_EQ(fonts.back(), c.font) << c.text;
        if (c.text[0] == '#') EXPECT_GT(height, 2 * ImGui::GetTextLineHeight()) << c.text;  // lines above and below
    }
}

TEST(ImageButtons, FixedRatioMovesTheSpareRoomIntoThePadding) {
    struct Case {
        float w, h;
        ImVec2 size, padding, image, fitPadding;
    };
    // In the first row a 200x100 texture fits a 100x100 box at half scale, giving 100x50. The 50
    // spare pixels are split above and below, so the vertical padding grows from 4 to 4 + 25 = 29.
    // In the last row the box has no width, so the image shrinks to nothing and the whole height
    // becomes padding: 1 + 25 = 26.
    const Case cases[] = {
        {200, 100, {100, 100}, {4, 4}, {100, 50}, {4, 29}},
        {100, 200, {100, 100}, {4, 4}, {50, 100}, {29, 4}},
        {64, 64, {100, 100}, {3, 2}, {100, 100}, {3, 2}},
        {300, 100, {90, 30}, {0, 0}, {90, 30}, {0, 0}},
        {100, 100, {0, 50}, {1, 1}, {0, 0}, {1, 26}},
    };
    for (const Case& c : cases) {
        const imageWidgets::Fit fit = imageWidgets::fitRatio(c.w, c.h, c.size, c.padding);
        EXPECT_FLOAT_EQ(fit.image.x, c.image.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(fit.image.y, c.image.y) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(fit.padding.x, c.fitPadding.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(fit.padding.y, c.fitPadding.y) << c.w << "x" << c.h;
    }
}

class ImageButtonLayout : public BareImGui {};

TEST_F(ImageButtonLayout, SameOuterSizeAndIdAsAnImageButtonAndClicks) {
    // Dear ImGui treats a texture ID as an opaque value and the test only compares it, so no real
    // texture is needed.
    const ImTextureID texture = reinterpret_cast<ImTextureID>(intptr_t(7));
    struct Case {
        float w, h;
        int framePadding;
    };
    // A frame padding of -1 makes Dear ImGui use the padding from the style, and the fixed-ratio
    // button has to read it the same way.
    for (const Case& c : {Case{200, 100, 4}, Case{100, 200, -1}, Case{50, 50, 0}}) {
        ImVec2 plainSize, fixedSize, fixedMin;
        ImGuiID plainId = 0, fixedId = 0, expectedId = 0;
        frame([&] {
            ImGui::ImageButton(texture, ImVec2(100, 100), ImVec2(0, 0), ImVec2(1, 1), c.framePadding);
            plainSize = ImGui::GetItemRectSize();
            plainId = ImGui::GetItemID();
            imageWidgets::fixedRatioButton(texture, c.w, c.h, ImVec2(100, 100), c.framePadding, ImVec4(0, 0, 0, 0),
                                           ImVec4(1, 1, 1, 1));
            fixedSize = ImGui::GetItemRectSize();
            fixedMin = ImGui::GetItemRectMin();
            fixedId = ImGui::GetItemID();
            // An ID depends on the window and ID stack it is computed in, so this is asked for
            // inside the frame, next to the buttons.
            expectedId = imageWidgets::buttonId(texture);
        });
        EXPECT_FLOAT_EQ(fixedSize.x, plainSize.x);
        EXPECT_FLOAT_EQ(fixedSize.y, plainSize.y);
        EXPECT_EQ(fixedId, plainId);
        EXPECT_EQ(fixedId, expectedId);
        // the image quad keeps the texture's ratio, centred in the button
        const ImDrawList* draw = ImGui::GetDrawData()->CmdLists[0];
        // The draw list can end with an empty command. In that case the one before it holds the
        // image.
        const ImDrawCmd& last = draw->CmdBuffer.back().ElemCount ? draw->CmdBuffer.back() : draw->CmdBuffer[draw->CmdBuffer.Size - 2];
        ASSERT_EQ(last.TextureId, texture);
        ImVec2 qMin(1e9f, 1e9f), qMax(-1e9f, -1e9f);
        // The indices are relative to the command's vertex offset. The smallest and largest
        // positions they reach give the rectangle the image really covers.
        for (unsigned int i = last.IdxOffset; i < last.IdxOffset + last.ElemCount; ++i) {
            const ImVec2 p = draw->VtxBuffer[last.VtxOffset + draw->IdxBuffer[i]].pos;
            qMin = ImMin(qMin, p);
            qMax = ImMax(qMax, p);
        }
        // The first row should give 100 / 50 = 2 and the second 50 / 100 = 0.5. The centre may be
        // off by half a pixel.
        EXPECT_NEAR((qMax.x - qMin.x) / (qMax.y - qMin.y), c.w / c.h, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR((qMin.x + qMax.x) * 0.5f, fixedMin.x + fixedSize.x * 0.5f, 0.5f);
        EXPECT_NEAR((qMin.y + qMax.y) * 0.5f, fixedMin.y + fixedSize.y * 0.5f, 0.5f);
    }
    // a press and release over the button clicks it
    bool pressed = false;
    ImVec2 centre;
    // The result is overwritten in each frame, so it tells only what happened in the latest one.
    auto button = [&] {
        pressed = imageWidgets::fixedRatioButton(texture, 200, 100, ImVec2(100, 100), 4, ImVec4(), ImVec4(1, 1, 1, 1));
        centre = (ImGui::GetItemRectMin() + ImGui::GetItemRectMax()) * 0.5f;
    };
    // The first frame is there to learn where the button lies. The mouse then hovers for one
    // frame, presses in the next and releases in the last. A button reports its click on release,
    // so the press alone must give false.
    frame(button);
    ImGui::GetIO().MousePos = centre;
    frame(button);
    ImGui::GetIO().MouseDown[0] = true;
    frame(button);
    EXPECT_FALSE(pressed);
    ImGui::GetIO().MouseDown[0] = false;
    frame(button);
    EXPECT_TRUE(pressed);
}

// ---------------------------------------------------------------------------

namespace py = pybind11;

// One window and interface for the suite: frames are driven by hand.
class PlotElement : public ::testing::Test {
protected:
    // The interpreter is started only if none is running, and comes first so that it outlives the
    // rest. Frames here do not go through the manager's update, so the display size and the font
    // atlas, which NewFrame relies on, are set up by hand.
    static void SetUpTestSuite() {
        if (!Py_IsInitialized()) interpreter = std::make_unique<py::scoped_interpreter>();
        engine = std::make_unique<Context>();
        window = std::make_shared<Window>(glm::ivec4(Window::undefinedPosition, Window::undefinedPosition, 640, 480), 0);
        ui = std::make_shared<UIManager>(window);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(640, 480);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    // Released in the reverse order of creation. Left to static destruction, the objects would
    // live until the program exits. If the interpreter was already running, the last pointer is
    // null and its reset does nothing.
    static void TearDownTestSuite() {
        ui.reset();
        window.reset();
        engine.reset();
        interpreter.reset();
    }
    // Builds the plot directly between NewFrame and Render, so it does not have to be registered
    // with the manager.
    void frame(Plot& p) {
        ImGui::NewFrame();
        p.buildFrame();
        ImGui::Render();
    }

    static std::unique_ptr<py::scoped_interpreter> interpreter;
    static std::unique_ptr<Context> engine;
    static std::shared_ptr<Window> window;
    static std::shared_ptr<UIManager> ui;
};
// Static members that are not inline need one definition outside the class.
std::unique_ptr<py::scoped_interpreter> PlotElement::interpreter;
std::unique_ptr<Context> PlotElement::engine;
std::shared_ptr<Window> PlotElement::window;
std::shared_ptr<UIManager> PlotElement::ui;

TEST_F(PlotElement, SeriesAndMaxima) {
    Plot p(ui, "series");
    EXPECT_EQ(p.maxValues, glm::vec2(0, 0));
    // The maxima start at zero, so y = -2 leaves that component at 0. After "b" they are (5, 3),
    // and x = 7 then raises them to (7, 3).
    p.addPoints("a", 5, -2);
    EXPECT_EQ(p.maxValues, glm::vec2(5, 0));
    p.addPoints("b", 1, 3);
    p.addPoints("a", 7, qnan);
    p.addPoints("a", qnan, 2);
    ASSERT_EQ(p.series.size(), 2u);
    EXPECT_EQ(p.series[0].name, "a");
    // Points with a NaN are still stored, which keeps both lists at three values.
    EXPECT_EQ(p.series[0].xs.size(), 3u);
    EXPECT_EQ(p.series[0].ys.size(), 3u);
    EXPECT_EQ(p.series[1].name, "b");
    EXPECT_EQ(p.maxValues, glm::vec2(7, 3));  // NaN never becomes the maximum
    p.clear();
    EXPECT_TRUE(p.series.empty());
    p.addPoints("c", 1, 1);
    EXPECT_EQ(p.maxValues, glm::vec2(1, 1));  // restarted from (0, 0)
}

TEST_F(PlotElement, ConstructionSetsTheBackgroundAlphas) {
    plot::Style& style = plot::style();
    // The style is shared by the plots of the suite and an earlier one may have changed it.
    // Setting both alphas to 1 first makes the constructor's own change visible, while the colour
    // channels must stay as they are.
    style.colors[plot::FrameBg] = ImVec4(0.1f, 0.2f, 0.3f, 1);
    style.colors[plot::PlotBg].w = 1;
    Plot p(ui, "alphas");
    EXPECT_FLOAT_EQ(style.colors[plot::FrameBg].w, 0.3f);
    EXPECT_FLOAT_EQ(style.colors[plot::FrameBg].y, 0.2f);
    EXPECT_FLOAT_EQ(style.colors[plot::PlotBg].w, 0.5f);
    EXPECT_THROW(Plot(nullptr, "none"), std::invalid_argument);
}

TEST_F(PlotElement, FrameShowsTheSeriesFromZeroToTheMaxima) {
    Plot p(ui, "frame times", ImGuiWindowFlags_NoTitleBar);
    frame(p);
    EXPECT_DOUBLE_EQ(plot::lastPlot().xMax, 1);  // 0..0 widened to 0..1
    EXPECT_DOUBLE_EQ(plot::lastPlot().xMin, 0);
    // The x values run from 0 to 20 and "ms" cycles through 10, 11 and 12. Its last value is 10 +
    // 20 % 3 = 12, and the largest y comes from "fps" at 60.7.
    for (int i = 0; i <= 20; ++i) {
        p.addPoints("ms", static_cast<float>(i), 10.0f + static_cast<float>(i % 3));
        p.addPoints("fps", static_cast<float>(i), 60.7f);
    }
    p.annotateLastValue = true;
    p.yAxisTitle = "value";
    frame(p);
    frame(p);
    const plot::PlotInfo& info = plot::lastPlot();
    EXPECT_DOUBLE_EQ(info.xMax, 20);
    // The limit is a double made from the float 60.7f, which is not exactly 60.7, hence the
    // tolerance.
    EXPECT_NEAR(info.yMax, 60.7, 1e-5);
    EXPECT_FALSE(info.titleShown);
    EXPECT_TRUE(info.yLabelShown);
    EXPECT_FALSE(info.xLabelShown);
    ASSERT_EQ(info.legend.size(), 2u);
    EXPECT_EQ(info.legend[0].label, "ms");
    ASSERT_EQ(info.annotations.size(), 2u);
    // Annotations show the last value of each series cut to a whole number, so 60.7 reads "60" and
    // not "61".
    EXPECT_EQ(info.annotations[0].text, "12");
    EXPECT_EQ(info.annotations[1].text, "60");
    ImGuiWindow* w = ImGui::FindWindowByName("frame times");
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->SizeFull.x, 350);
    EXPECT_FLOAT_EQ(w->SizeFull.y, 250);
    EXPECT_EQ(w->Flags & ImGuiWindowFlags_NoTitleBar, ImGuiWindowFlags_NoTitleBar);
    // With both corners inside the window, the whole plot frame is.
    EXPECT_TRUE(inside(info.frameMin, w->Pos, w->Pos + w->SizeFull));
    EXPECT_TRUE(inside(info.frameMax, w->Pos, w->Pos + w->SizeFull));
}

TEST_F(PlotElement, HostileFieldsNeverReachDearImGui) {
    Plot p(ui, "", -1);  // every flag bit, also Dear ImGui's internal ones
    p.size = glm::vec2(qnan, 1e30f);
    p.addPoints("huge", 3e38f, -3e38f);
    p.addPoints("huge", std::numeric_limits<float>::infinity(), qnan);
    // The lists hold four and one values, so the plot may read min(4, 1) = 1 point. The item count
    // checked below confirms it.
    p.series.push_back({"uneven", {1, 2, 3, 4}, {5}});  // set from C++: only the common length is read
    p.annotateLastValue = true;
    frame(p);
    frame(p);
    ASSERT_EQ(plot::lastPlot().items.size(), 2u);
    EXPECT_EQ(plot::lastPlot().items[1].count, 1);
    // A plot without a title still needs a unique window name, made from its id. Dear ImGui does
    // not display what follows "##".
    ImGuiWindow* w = ImGui::FindWindowByName(("##plot" + p.id).c_str());
    ASSERT_NE(w, nullptr);
    // These kinds are set by Dear ImGui itself for windows it opens through other calls, so they
    // must be masked out of the flags.
    EXPECT_EQ(w->Flags & (ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Popup | ImGuiWindowFlags_Modal |
                          ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_ChildMenu),
              0);
    p.size = glm::vec2(1e30f, 1e30f);
    frame(p);
    // Dear ImGui keeps its window objects between frames, so the pointer found above shows the new
    // size, limited from 1e30 to at most 30000.
    EXPECT_LE(w->SizeFull.x, 30000);
    // Only the lowest 21 bits pass: (1 << 21) - 1 = 2097151.
    EXPECT_EQ(Plot::windowFlags(-1), (1 << 21) - 1);
    struct Case {
        float y;
        std::string text;
    };
    // Values are cut towards zero, so -3.9 gives "-3" and -0.5 gives "0" without a sign. 3e9 lies
    // beyond a 32-bit int and must still print in full, and values that are not finite print as
    // words.
    for (const Case& c : {Case{12.7f, "12"}, Case{-0.5f, "0"}, Case{-3.9f, "-3"}, Case{3e9f, "3000000000"},
                          Case{-1e10f, "-10000000000"}, Case{qnan, "nan"},
                          Case{std::numeric_limits<float>::infinity(), "inf"},
                          Case{-std::numeric_limits<float>::infinity(), "-inf"}})
        EXPECT_EQ(Plot::annotation(c.y), c.text) << c.y;
}
