// Units and their manager on an offscreen window, without Python: the sprite
// quad, the pool behind the step, and what deleted units keep and release.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "heightmap/heightmap.h"
#include "tests/cpp/unit_fixture.h"
#include "tests/cpp/window_fixture.h"

namespace {

// Gives each test a fresh 9 x 9 terrain and a manager on the window of WindowTest. Units enter
// through the manager's add, which loads the asset and only queues the unit; the next
// updateSimulation merges the queue into the list.
class UnitGL : public WindowTest {
protected:
    void SetUp() override {
        terrain = std::make_shared<Heightmap>(window, glm::ivec2(9, 9));
        manager = std::make_shared<DirectUnitManager>(window, terrain);
    }

    // Compares y and z alone, so a wrong x goes unnoticed here. The list needs at least four
    // corners, in the order y-positive top, y-negative top, y-negative bottom, y-positive bottom.
    static void expectCorners(const Unit::Quad& q, const std::vector<glm::vec3>& corners) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(q.corners[i].y, corners[size_t(i)].y) << "corner " << i;
            EXPECT_FLOAT_EQ(q.corners[i].z, corners[size_t(i)].z) << "corner " << i;
        }
    }

    std::shared_ptr<Heightmap> terrain;
    std::shared_ptr<DirectUnitManager> manager;
    SpriteFolder sprites;
};

}  // namespace

TEST_F(UnitGL, QuadOfThePlaceholderSprite) {
    // At 0.1 world units per pixel the 20 x 30 frame becomes 2 wide and 3 high. The anchor (10,
    // 30) is the middle of its bottom edge, hence y from -1 to 1 and z from 0 to 3.
    manager->baseUnitSizeFactor = 0.1f;
    terrain->setHeight({1, 2}, 4.0f);
    auto asset = std::make_shared<UnitAsset>();
    auto unit = manager->add(asset, {1.0f, 1.5f});
    const Unit::Quad& q = unit->getQuad();
    // A 20 x 30 frame anchored at (10, 30).
    expectCorners(q, {{0, 1, 3}, {0, -1, 3}, {0, -1, 0}, {0, 1, 0}});
    const glm::vec4 r = asset->getSpriteRect(0, 0);
    // The rectangle holds x, y, width and height, so corner 0 takes its right edge and corner 1
    // its left; the order must match that of the corners.
    const glm::vec2 uvs[4] = {{r.x + r.z, r.y}, {r.x, r.y}, {r.x, r.y + r.w}, {r.x + r.z, r.y + r.w}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q.uvs[i], uvs[i]);
        EXPECT_EQ(q.worldPositions[i], glm::vec3(1.0f, 1.5f, 2.0f));  // half-way up the raised vertex
        EXPECT_EQ(q.layers[i], 0.0f);
        EXPECT_EQ(q.normals[i], glm::vec3(0.0f));
    }
    // The new factor replaces 0.1 rather than multiplying it: half of 20 pixels gives y of 10, and
    // 30 pixels give z of 30.
    unit->setSizeFactor(1.0f);
    expectCorners(unit->getQuad(), {{0, 10, 30}, {0, -10, 30}, {0, -10, 0}, {0, 10, 0}});
}

TEST_F(UnitGL, LayerAndSpriteChangesRefreshTheGeometryOnlyThroughTheSprite) {
    // Layer 0 of 10 frames mirrored into 16; layers 1 and 2 likewise.
    auto unit = manager->add(sprites.animated(10, {0.5f, 0.5f, 0.5f}, 3), {2, 2});
    // With factor 1 a pixel is one world unit, so the corners below can be read straight from the
    // frame.
    unit->setSizeFactor(1.0f);
    unit->setCurrentSprite(0);
    // Copied by value, so the old uvs remain for the comparison after the texture changes.
    const Unit::Quad before = unit->getQuad();
    unit->setCurrentTexture(2);
    EXPECT_EQ(unit->getQuad().layers[0], 2.0f);
    EXPECT_EQ(unit->getQuad().uvs[1], before.uvs[1]);
    unit->setCurrentSprite(3);  // {12, 0, 4, 6, 2, 5} on a 40-pixel sheet
    const Unit::Quad& q = unit->getQuad();
    EXPECT_FLOAT_EQ(q.uvs[1].x, 12.0f / 40.0f);
    // Width 4 with hotspot x 2 gives y from -2 to 2; height 6 with hotspot y 5 gives z from 5 down
    // to 5 - 6 = -1.
    expectCorners(q, {{0, 2, 5}, {0, -2, 5}, {0, -2, -1}, {0, 2, -1}});
    unit->setCurrentSprite(16);  // past the layer: nothing to draw
    expectCorners(unit->getQuad(), {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    // The asset has layers 0 to 2. A layer past them counts zero sprites, so even sprite 0 yields
    // an empty quad.
    unit->setCurrentTexture(9);
    unit->setCurrentSprite(0);
    EXPECT_EQ(unit->getNumSprites(), 0);
    expectCorners(unit->getQuad(), {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
}

TEST_F(UnitGL, StepWalksTheListedUnitsInOrderAfterDeletions) {
    auto asset = std::make_shared<UnitAsset>();
    std::vector<std::shared_ptr<Unit>> units;
    for (int i = 0; i < 6; ++i) {
        units.push_back(manager->add(asset, {1.0f + i, 1.0f}));
        units.back()->setDirection({0, 1});
        units.back()->setSpeed(1.0f);
    }
    // The queued units are merged before they are stepped, so this first call already moves them
    // by 1.0 * 0.1 s, from y 1.0 to 1.1.
    manager->updateSimulation(100);
    // Two gaps in the middle of the list and one newcomer are handled by the same merge: 6 - 2 + 1
    // = 5 units remain.
    units[1]->deleteElement();
    units[4]->deleteElement();
    auto late = manager->add(asset, {8, 1});
    late->setDirection({0, 1});
    late->setSpeed(2.0f);
    manager->updateSimulation(100);
    const auto listed = manager->getAllElements();
    ASSERT_EQ(listed.size(), 5u);
    for (size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i]->slot, i);  // the pool follows the list
    }
    for (int i : {0, 2, 3, 5}) EXPECT_NEAR(units[size_t(i)]->getPosition().y, 1.2f, 1e-5) << i;
    // Deleted units keep their state; they are stepped no more.
    for (int i : {1, 4}) EXPECT_NEAR(units[size_t(i)]->getPosition().y, 1.1f, 1e-5) << i;
    // One step only, at double speed: 1.0 + 2.0 * 0.1 = 1.2.
    EXPECT_NEAR(late->getPosition().y, 1.2f, 1e-5);
}

TEST_F(UnitGL, DeletedFollowersReleaseEachOther) {
    auto asset = std::make_shared<UnitAsset>();
    auto a = manager->add(asset, {1, 1});
    auto b = manager->add(asset, {2, 2});
    a->setTarget(b);
    b->setTarget(a);
    manager->updateSimulation(16);
    // Weak pointers watch the two units without keeping them alive; the mutual targets would show
    // up here as a leak if they still owned each other.
    std::weak_ptr<Unit> wa = a, wb = b;
    a->deleteElement();
    b->deleteElement();
    EXPECT_THROW(a->getTargetPosition(), std::runtime_error);
    a.reset();
    b.reset();
    manager->updateSimulation(16);  // merges the list: it drops them
    EXPECT_TRUE(wa.expired());
    EXPECT_TRUE(wb.expired());
}

TEST_F(UnitGL, UnitsOutliveTheirManager) {
    auto follower = manager->add(std::make_shared<UnitAsset>(), {1, 1});
    auto leader = manager->add(std::make_shared<UnitAsset>(), {3, 4});
    follower->setTarget(leader);
    leader->setSpeed(2.0f);
    leader->setDirection({1, 0});
    // The fixture still holds the terrain, so the height of 0 below comes from losing the manager,
    // not from a destroyed heightmap.
    manager.reset();
    EXPECT_EQ(follower->getTargetPosition(), glm::vec2(3, 4));
    EXPECT_EQ(leader->getVelocity(), glm::vec2(2, 0));
    follower->setPosition({5, 5});  // no terrain to stand on any more
    EXPECT_EQ(follower->getPosition3(), glm::vec3(5, 5, 0));
    // Target, velocity and position work without a manager, but the screen rectangle does not and
    // throws.
    EXPECT_THROW(follower->getScreenRect(), std::runtime_error);
}

TEST_F(UnitGL, ConstructionRefusesAssetsWithoutSprites) {
    // The constructor is called directly because add would load the asset first and so hide the
    // case of an unloaded one.
    auto self = std::static_pointer_cast<UnitManager>(manager);
    EXPECT_THROW(Unit(self, nullptr, {1, 1}), std::invalid_argument);
    EXPECT_THROW(Unit(self, std::make_shared<UnitAsset>(), {1, 1}), std::invalid_argument);  // not loaded
    EXPECT_THROW(Unit(nullptr, std::make_shared<UnitAsset>(), {1, 1}), std::invalid_argument);
    // A constructor that throws must not leave its place in the pool claimed: either no slot
    // exists or the last one has no owner.
    EXPECT_TRUE(manager->pool->owners.empty() || manager->pool->owners.back() == nullptr);
}
