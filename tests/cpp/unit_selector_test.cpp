// The selector's arithmetic without a window (projection, distances, overlap,
// anchors and gauges), then the selector's frame hook on a hidden window:
// projected flags, gauges by colour, hit boxes and the missing interface.

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "heightmap/heightmap.h"
#include "heightmap/heightmap_camera.h"
#include "opengl/camera.h"
#include "tests/cpp/unit_fixture.h"
#include "tests/cpp/window_fixture.h"
#include "unit/unit_selection.h"
#include "unit/unit_selector.h"

namespace {

using UnitSelection::anchor;
using UnitSelection::gauge;

// NaN compares false with everything, so it shows which way a comparison falls when a value is
// unusable. The largest int32_t drives the overflow and saturation cases.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr int32_t intMax = std::numeric_limits<int32_t>::max();

TEST(UnitSelection, OverlapIsStrictAndIgnoresTheDragDirection) {
    const glm::ivec4 unit(10, 10, 20, 20);  // columns 10..30, rows 10..30
    struct Case {
        glm::ivec4 rect;
        bool selects;
        const char* what;
    };
    // A rectangle is a corner plus a signed size, so {11, 0, -11, 40} spans columns 0 to 11, just
    // like {0, 0, 11, 40}. Dragging from 35 by -6 reaches 29, inside the edge at 30, while -5
    // stops on it and selects nothing. In the last case corner plus size does not fit in 32 bits,
    // so the sum needs a wider type.
    const Case cases[] = {
        {{0, 0, 10, 40}, false, "right edge on the unit's left edge"},
        {{0, 0, 11, 40}, true, "one column inside"},
        {{11, 0, -11, 40}, true, "the same dragged leftwards"},
        {{30, 30, 5, 5}, false, "corner on the unit's corner"},
        {{35, 35, -6, -6}, true, "dragged up and left into the corner"},
        {{35, 35, -5, -5}, false, "dragged up and left onto the corner"},
        {{15, 15, 0, 0}, true, "an empty rectangle strictly inside"},
        {{intMax, intMax, intMax, intMax}, false, "far beyond, without overflow"},
    };
    for (const Case& c : cases) EXPECT_EQ(UnitSelection::overlaps(c.rect, unit), c.selects) << c.what;
    // The negative sizes move the start to the far side: 40 - 30 = 10 becomes the left edge and 50
    // - 45 = 5 the top, with 40 and 50 as right and bottom.
    const UnitSelection::Bounds b = UnitSelection::normalise({40, 50, -30, -45});
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.top, 5);
    EXPECT_EQ(b.right, 40);
    EXPECT_EQ(b.bottom, 50);
}

TEST(UnitSelection, DistanceToARectangleAndPickingTies) {
    const glm::ivec4 r(10, 10, 20, 20);
    struct Case {
        glm::ivec2 point;
        float distance;
    };
    // The distance is zero inside and on the border, as at (30, 30). Beside an edge it is the
    // straight gap, 10 - 7 = 3; off a corner it is Euclidean, so (33, 34) is 3 and 4 away and
    // gives 5.
    const Case cases[] = {{{7, 15}, 3.0f}, {{15, 15}, 0.0f}, {{30, 30}, 0.0f}, {{33, 34}, 5.0f}, {{20, 0}, 10.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(UnitSelection::distanceToRect(c.point, r), c.distance);
    EXPECT_FLOAT_EQ(UnitSelection::distanceToRect({7, 15}, {30, 30, -20, -20}), 3.0f) << "negative size";

    // The first argument is the measured distance, the second the limit, and the limit itself
    // still counts.
    EXPECT_TRUE(UnitSelection::withinDistance(3.0f, 3.0f));
    EXPECT_FALSE(UnitSelection::withinDistance(3.0f, 2.9f));
    EXPECT_FALSE(UnitSelection::withinDistance(0.0f, nan)) << "NaN selects nothing";

    using UnitSelection::replaces;
    // Each pair is distance on the screen, then depth; the first pair is the candidate and the
    // second the unit held so far. Depth decides only when the distances are equal.
    EXPECT_TRUE(replaces({1.0f, 0.9f}, {2.0f, 0.1f})) << "nearer on the screen";
    EXPECT_TRUE(replaces({0.0f, 0.5f}, {0.0f, 0.8f})) << "as near, nearer the camera";
    EXPECT_FALSE(replaces({0.0f, 0.8f}, {0.0f, 0.8f})) << "a full tie keeps the earlier unit";
    // A NaN depth must not let two units displace each other in turn, so at most one of the two
    // orders may replace.
    EXPECT_FALSE(replaces({0.0f, 0.1f}, {0.0f, nan}) && replaces({0.0f, nan}, {0.0f, 0.1f}));
}

TEST(UnitSelection, ProjectionOfKnownCamerasAndWhatCannotBeShown) {
    // Camera at the origin looking along +x, z up; 90 degrees, square.
    const glm::mat4 vp = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f) *
                         glm::lookAt(glm::vec3(0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1));
    const glm::mat4 model(1.0f);
    // Corners 0 top-right, 1 top-left, 2 bottom-left, 3 bottom-right (y right, z up).
    const glm::vec3 quad[4] = {{0, 1, 1}, {0, -1, 1}, {0, -1, -1}, {0, 1, -1}};
    glm::vec3 out[4];
    // With a 90 degree view, an offset of 1 at distance 10 lands at 1 / 10 = 0.1 on the screen.
    // The 2.0 is the near distance, separate from the projection's near plane at 1.
    ASSERT_TRUE(UnitSelection::projectCorners(vp, model, glm::vec3(0), 2.0f, {10, 0, 0}, quad, out));
    // Seen along +x with z up, +y runs to the left of the screen.
    EXPECT_NEAR(out[0].x, -0.1f, 1e-5f);
    EXPECT_NEAR(out[0].y, 0.1f, 1e-5f);
    EXPECT_NEAR(out[2].x, 0.1f, 1e-5f);
    EXPECT_NEAR(out[2].y, -0.1f, 1e-5f);
    EXPECT_GT(out[0].z, 0.0f);
    EXPECT_LT(out[0].z, 1.0f);

    struct Case {
        glm::vec3 position;
        const char* what;
    };
    // The first two fail by distance, and a unit at exactly 2 is already too near. The next two
    // are 10 away and pass that check, so they must be caught by the sign of the clip-space w:
    // negative behind the camera, and zero on its plane, where the division would break.
    const Case hidden[] = {{{2, 0, 0}, "at the near distance"},
                           {{1, 0.5f, 0}, "nearer than it"},
                           {{-10, 0, 0}, "behind the camera (would project mirrored)"},
                           {{0, 10, 0}, "a corner on the camera's plane"},
                           {{nan, 0, 0}, "no position"}};
    for (const Case& c : hidden) {
        // The filler 7 proves that a failed projection overwrites all four corners with zeros
        // instead of leaving those of an earlier call.
        for (glm::vec3& o : out) o = glm::vec3(7.0f);
        EXPECT_FALSE(UnitSelection::projectCorners(vp, model, glm::vec3(0), 2.0f, c.position, quad, out)) << c.what;
        for (const glm::vec3& o : out) EXPECT_EQ(o, glm::vec3(0.0f)) << c.what;
    }
}

TEST(UnitSelection, AnchorsAndGauges) {
    // A 40 x 60 pixel rectangle showing a 20 x 30 frame at twice its size.
    const glm::ivec4 r(100, 50, 40, 60);
    const SpriteFrame frame{0, 0, 20, 30, 10, 30};
    struct AnchorCase {
        SpriteFrame f;
        int32_t maxHotspotY;
        bool hasFrame;
        glm::ivec2 want;
        const char* what;
    };
    // The rectangle shows the frame at scale 2, so x is 100 + 10 * 2 = 120. A largest hotspot of
    // 35 against the frame's 30 lifts y by 5 * 2, from 50 to 40. A mirrored frame has width -20,
    // and its absolute value sets the scale: 100 + 5 * 2 = 110. Without a usable frame there is no
    // scale to divide by, so x falls back to the middle, 100 + 40 / 2.
    const AnchorCase anchors[] = {
        {frame, 30, true, {120, 50}, "hotspot at the bottom middle"},
        {frame, 35, true, {120, 40}, "lifted by the largest hotspot of the asset"},
        {{0, 0, -20, 30, 5, 30}, 30, true, {110, 50}, "mirrored frame scales by its width's size"},
        {{0, 0, 20, 30, 3, 30}, 30, true, {106, 50}, "halves round away from zero"},
        {{0, 0, 0, 30, 10, 30}, 30, true, {120, 50}, "zero width: top centre"},
        {{0, 0, 20, 0, 10, 30}, 30, true, {120, 50}, "zero height: top centre"},
        {frame, 30, false, {120, 50}, "no frame: top centre"},
    };
    for (const AnchorCase& c : anchors)
        EXPECT_EQ(anchor(r, c.hasFrame ? &c.f : nullptr, c.maxHotspotY), c.want) << c.what;
    // Products beyond 32 bits saturate instead of wrapping.
    const glm::ivec2 far = anchor({intMax - 5, 0, intMax, intMax}, &frame, 30);
    EXPECT_EQ(far.x, intMax);

    const glm::ivec2 a(200, 100);
    const glm::ivec2 size = UnitSelection::gaugePixels({20, 4});
    EXPECT_EQ(size, glm::ivec2(20, 4));
    EXPECT_EQ(UnitSelection::gaugePixels({-3, 0}), glm::ivec2(-2, 0));
    struct GaugeCase {
        float percent;
        int32_t fill;
    };
    // The fill is the width times percent / 100, from the same left edge as the outline: 150 gives
    // 30 and overshoots the 20-pixel outline, and -50 gives -10 and runs leftwards. NaN becomes 0
    // and a huge value stops at the int32_t limit, since converting either directly to an integer
    // would be undefined.
    const GaugeCase gauges[] = {{50, 10}, {150, 30}, {0, 0}, {-50, -10}, {nan, 0}, {1e30f, intMax}};
    for (const GaugeCase& c : gauges) {
        const UnitSelection::Gauge g = gauge(a, size, c.percent);
        // The outline is centred on the anchor column, 200 - 20 / 2 = 190, and starts five rows
        // above the anchor, 100 - 5 = 95.
        EXPECT_EQ(g.outline, glm::ivec4(190, 95, 20, 4)) << c.percent;
        EXPECT_EQ(g.fill, glm::ivec4(190, 95, c.fill, 4)) << c.percent;
        EXPECT_EQ(g.textRow, 104) << c.percent;
    }
    EXPECT_EQ(gauge({intMax, intMax}, size, 50).textRow, intMax);
    // Positions are limited to 2^28 either way, while the size, including its sign, passes through
    // unchanged.
    EXPECT_EQ(UnitSelection::drawable({intMax, -intMax, 3, -4}), glm::ivec4(1 << 28, -(1 << 28), 3, -4));
}

// Sets a small terrain, a manager, a selector and a fixed camera on a hidden window, so a test
// only adds units, selects them and calls frame before reading the flags and lists.
class SelectorFrames : public WindowTest {
protected:
    void SetUp() override {
        terrain = std::make_shared<Heightmap>(window, glm::ivec2(16, 16));
        manager = std::make_shared<DirectUnitManager>(window, terrain);
        manager->baseUnitSizeFactor = 0.2f;
        selector = std::make_shared<UnitSelector>(window, manager);
        camera.setViewportSize({64, 64});
        camera.setTargetPosition({32, 8, 1.5f});
        // The direction is a difference of two points, so the camera looks along -x and slightly
        // down. Units at x 8 are 24 in front of it, one at x 31 is about 1 away, and one at x 40
        // is behind.
        camera.setTargetDirection(glm::vec3(8, 8, 0.5f) - glm::vec3(32, 8, 1.5f));
        camera.setTargetUpVector({0, 0, 1});
        camera.update(0);
    }
    // All units share one asset, which the first call loads; the expected anchors rely on that
    // when they ask the asset for its frame.
    std::shared_ptr<Unit> add(glm::vec2 at, bool selectable = true) {
        auto u = manager->add(asset, at);
        u->canBeSelected = selectable;
        return u;
    }
    // The manager runs before the selector, and both get the same camera. Units are only queued by
    // add, so a test must call this before it checks anything on the screen.
    void frame() {
        manager->update(0, &camera);
        selector->update(0, &camera);
    }

    std::shared_ptr<Heightmap> terrain;
    std::shared_ptr<DirectUnitManager> manager;
    std::shared_ptr<UnitSelector> selector;
    std::shared_ptr<UnitAsset> asset = std::make_shared<UnitAsset>(Color(250, 20, 200, 255), glm::ivec2(20, 30));
    Camera camera;
};

TEST_F(SelectorFrames, ProjectedFlagsGaugesByColourAndHitboxes) {
    const auto a = add({8, 8}), b = add({8, 10}), c = add({8, 6});
    const auto unselectable = add({8, 4}, false);
    const auto nearCamera = add({31, 8});  // within the near distance of the camera
    const auto behind = add({40, 8});
    a->displayablePercentageValue = 50;
    b->displayablePercentageValue = 150;
    // The colour is the key of the fill batches, so a and b land in one. The red of c must not
    // create a second batch, because its gauge is switched off.
    a->displayableValueColor = b->displayableValueColor = {0, 1, 0, 1};
    c->displayableValueColor = {1, 0, 0, 1};
    c->shouldDisplayGauge = false;
    // The order of selection fixes the order of the results below: a before b in the gauges, and c
    // third among the hit boxes.
    for (const auto& u : {a, b, c, nearCamera, behind}) selector->addToSelection(u);
    selector->displayUnitSelectionHitboxes = true;
    frame();

    EXPECT_TRUE(a->screenProjected && b->screenProjected && c->screenProjected);
    EXPECT_FALSE(unselectable->screenProjected);
    for (const auto& u : {nearCamera, behind}) {
        EXPECT_FALSE(u->screenProjected);
        EXPECT_EQ(u->screenCorners[0], glm::vec3(0.0f));
    }
    EXPECT_EQ(unselectable->screenCorners[0], glm::vec3(0.0f));

    // One batch for the shared colour; c shows no gauge; the near and the
    // hidden unit none at all.
    ASSERT_EQ(selector->gaugeFills.size(), 1u);
    const auto& green = selector->gaugeFills.at({0, 1, 0, 1});
    ASSERT_EQ(green.size(), 2u);
    ASSERT_EQ(selector->gaugeOutlines.size(), 2u);
    // The fills are 20 pixels times the percentage: 50 gives 10 for a, and 150 gives 30 for b.
    EXPECT_EQ(green[0].z, 10);
    EXPECT_EQ(green[1].z, 30);
    const glm::ivec4 r = a->getScreenRect();
    const SpriteFrame f = asset->getFrame(0, 0);
    // Recomputes the anchor from the unit's own screen rectangle, so the test does not depend on
    // exact pixels of the projection. The 20 x 4 gauge then starts 10 columns left of it and 5
    // rows above.
    const glm::ivec2 want = anchor(r, &f, asset->getMaxHotspotY());
    EXPECT_EQ(selector->gaugeOutlines[0], glm::ivec4(want.x - 10, want.y - 5, 20, 4));
    EXPECT_EQ(green[0], glm::ivec4(want.x - 10, want.y - 5, 10, 4));
    // Hit boxes do not depend on the gauge, so c has one; the two units that could not be
    // projected have none.
    ASSERT_EQ(selector->hitboxes.size(), 3u);
    EXPECT_EQ(selector->hitboxes[0], r);
    EXPECT_EQ(selector->hitboxes[2], c->getScreenRect());

    // The frame lists are rebuilt: nothing left once the selection is empty.
    selector->clearSelection();
    frame();
    EXPECT_TRUE(selector->gaugeFills.empty() && selector->gaugeOutlines.empty() && selector->hitboxes.empty());
}

TEST_F(SelectorFrames, TextWithoutAnInterfaceFailsEveryFrameWithoutTextNothingIsNeeded) {
    const auto quiet = add({8, 8}), talking = add({8, 10}), after = add({8, 6});
    selector->addToSelection(quiet);
    frame();
    // The in-game text is not created as long as no selected unit has text, so a window without an
    // interface is enough here.
    EXPECT_EQ(selector->inGameText, nullptr);
    EXPECT_EQ(selector->gaugeOutlines.size(), 1u);

    talking->displayableText = "Walker";
    selector->addToSelection(talking);
    selector->addToSelection(after);
    // The second round shows that the error is raised again rather than only once, and that the
    // lists start afresh after a failed frame: the count stays 2 instead of growing to 4.
    for (int i = 0; i < 2; ++i) {
        try {
            frame();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "No UIManager attached to the window, cannot display in-game text");
        }
        // The two outlines belong to quiet and talking, whose gauge is added before its text
        // fails; the error ends the walk before it reaches the last unit.
        EXPECT_EQ(selector->gaugeOutlines.size(), 2u) << "the units after it get no gauge";
    }
}

TEST_F(SelectorFrames, GoBackToSelectionAimsOnceAtTheClampedMean) {
    HeightmapCamera view(terrain);
    view.setAim2DPosition({1, 1});
    // An empty selection has no mean, so the call must leave the aim where it was instead of
    // dividing by zero.
    selector->goBackToSelection(view);
    EXPECT_EQ(view.getAim2DPosition(), glm::vec2(1, 1)) << "empty selection";
    const auto a = add({2, 2}), b = add({4, 6});
    selector->addToSelection(a);
    selector->addToSelection(b);
    selector->goBackToSelection(view);
    // The mean of (2, 2) and (4, 6). No frame has run, so the positions are read straight from the
    // selected units.
    EXPECT_EQ(view.getAim2DPosition(), glm::vec2(3, 4));
    a->setPosition({40, 4});
    b->setPosition({40, 2});
    selector->goBackToSelection(view);
    // The mean is (40, 3), but the vertices of a 16 x 16 terrain end at 16, so only x is pulled
    // back.
    EXPECT_EQ(view.getAim2DPosition(), glm::vec2(16, 3)) << "clamped to the last vertex";
}

}  // namespace
