// Unit drawing: the yaw, lean and sprite arithmetic without a window, then
// whole frames on an offscreen window read back from the camera's frame
// buffer (colour and depth): where the sprites land, the eight directions and
// their mirrors, both passes over the terrain, the raw SLP pixels, and what
// the hooks keep safe (batch arrays, a vertical camera, stale indices, GL state).

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "heightmap/heightmap.h"
#include "heightmap/heightmap_camera.h"
#include "opengl/camera.h"
#include "opengl/texture.h"
#include "tests/cpp/unit_fixture.h"
#include "tests/cpp/window_fixture.h"
#include "tools/slp_writer.h"
#include "unit/unit_drawing.h"

namespace {

using namespace UnitDrawing;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

float yawDegrees(glm::vec3 direction, glm::vec3 up = {0, 0, 1}, float previous = 0.0f) {
    return cameraYaw(direction, up, previous) * degreesPerRadian;
}

}  // namespace

// --- arithmetic ---------------------------------------------------------------

TEST(UnitDrawingMath, CameraYawFromDirectionThenUpVectorThenPrevious) {
    struct Case {
        glm::vec3 direction, up;
        float expected;
    };
    const float previous = 0.5f;  // radians
    const Case cases[] = {
        {{1, 0, -1}, {0, 0, 1}, -180.0f},  // v = (-1, 0)
        {{-1, 0, -1}, {0, 0, 1}, 0.0f},
        {{0, -1, -0.2f}, {0, 0, 1}, 90.0f},
        {{0, 1, 0}, {0, 0, 1}, -90.0f},
        {{3, 3, 0}, {0, 0, 1}, -135.0f},  // not normalised
        // Vertical cameras: the top of the screen is forward looking down and
        // backward looking up, as for a camera a little off the vertical.
        {{0, 0, -1}, {0, 1, 0}, -90.0f},
        {{0, 0, 1}, {0, -1, 0}, -90.0f},
        {{0, 0, -2}, {-1, 0, 0.001f}, 0.0f},
        // Neither gives a heading: the previous yaw stays.
        {{0, 0, -1}, {0, 0, 1}, previous * degreesPerRadian},
        {{kNaN, 0, -1}, {kNaN, 0, 0}, previous * degreesPerRadian},
    };
    for (const Case& c : cases) {
        const float yaw = yawDegrees(c.direction, c.up, previous);
        EXPECT_NEAR(yaw, c.expected, 1e-3f) << c.direction.x << ", " << c.direction.y << ", " << c.direction.z;
    }
    // Continuous through the vertical, as a heightmap camera's phi goes to 0.
    for (float phi : {0.0f, 0.5f, 2.0f}) {
        const OrbitTargets t = orbitTargets({5, 5, 0}, 10.0f, 30.0f, phi, 45.0f);
        EXPECT_NEAR(yawDegrees(t.direction, t.up, 0.0f), 30.0f, 1e-2f) << "phi " << phi;
    }
}

TEST(UnitDrawingMath, LeanAndModelMatrix) {
    EXPECT_NEAR(cameraLean({0, 0, -1}), -glm::radians(45.0f), 1e-6f);
    EXPECT_NEAR(cameraLean({0, 0, -5}), -glm::radians(45.0f), 1e-6f);  // normalised first
    EXPECT_NEAR(cameraLean({1, 0, 0}), 0.0f, 1e-6f);
    EXPECT_NEAR(cameraLean({1, 0, -1}), -glm::radians(22.5f), 1e-6f);
    EXPECT_EQ(cameraLean({0, 0, 0}), 0.0f);

    // Yaw 0: the camera sits on +x. The top of a sprite leans away from it,
    // and the sprite's right (+y) stays right.
    const glm::mat4 m = modelMatrix(0.0f, cameraLean({0, 0, -1}));
    const glm::vec4 top = m * glm::vec4(0, 0, 1, 1);
    EXPECT_NEAR(top.x, -std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(top.z, std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(m[3], glm::vec4(0, 0, 0, 1));  // no translation
    // Yaw 90 (camera on +y): the sprite's right points to -x.
    const glm::vec4 right = modelMatrix(glm::radians(90.0f), 0.0f) * glm::vec4(0, 1, 0, 0);
    EXPECT_NEAR(right.x, -1.0f, 1e-6f);
}

TEST(UnitDrawingMath, OrientationRelativeToTheCamera) {
    struct Case {
        float orientation, lastYaw, yaw;
        glm::vec2 direction;
        float expected;
    };
    const Case cases[] = {
        {10.0f, 0.0f, -180.0f, {0, 1}, 270.0f},  // moving: its direction less the yaw
        {100.0f, 0.0f, 30.0f, {0, 0}, 70.0f},    // at rest: keeps its heading in the world
        {10.0f, 0.0f, 30.0f, {0, 0}, 340.0f},
        {10.0f, 30.0f, 30.0f, {0, 0}, 10.0f},
        {kNaN, 0.0f, 0.0f, {0, 0}, 0.0f},         // non-finite counts as 0
        {1e30f, 0.0f, 0.0f, {0, 0}, -1.0f},      // anything in [0, 360]
        {5.0f, 0.0f, 45.0f, {-1, -1}, 180.0f},   // heading -135
    };
    for (const Case& c : cases) {
        float last = c.lastYaw;
        const float o = relativeOrientation(c.orientation, last, c.yaw, c.direction);
        EXPECT_EQ(last, c.yaw);
        if (c.expected < 0.0f)
            EXPECT_TRUE(o >= 0.0f && o <= 360.0f) << o;
        else
            EXPECT_NEAR(o, c.expected, 1e-3f) << c.orientation << " " << c.yaw;
    }
}

TEST(UnitDrawingMath, SpriteFromDirectionBlockAndFrame) {
    struct Case {
        float orientation;
        int firstLayer, layer;
        int32_t frame;
        SpriteChoice expected;
    };
    const Case cases[] = {
        {270.0f, 40, 40, 0, {2, 10}},  // k = 6: block (8 - 6) mod 8
        {0.0f, 40, 40, 3, {0, 3}},
        {22.4f, 40, 40, 0, {0, 0}},
        {22.5f, 40, 40, 0, {7, 35}},  // halves away from zero
        {359.0f, 40, 40, 1, {0, 1}},
        {360.0f, 40, 40, 0, {0, 0}},  // the wrap's one 360
        {90.0f, 40, 16, 1, {6, 13}},  // frames per block from the unit's own layer
        {90.0f, 1, 4, 2, {0, 2}},     // one frame in the first layer: one orientation
        {90.0f, 40, 0, 2, {6, 2}},    // a layer without frames
        {kNaN, 40, 40, 0, {0, 0}},
        {90.0f, 40, 40, std::numeric_limits<int32_t>::max(), {6, std::numeric_limits<int32_t>::max()}},
    };
    for (const Case& c : cases) {
        const SpriteChoice s = chooseSprite(c.orientation, c.firstLayer, c.layer, c.frame);
        EXPECT_EQ(s.block, c.expected.block) << c.orientation;
        EXPECT_EQ(s.sprite, c.expected.sprite) << c.orientation;
    }
}

TEST(UnitDrawingMath, VertexBlocksAndIndices) {
    Unit::Quad q{};
    for (int i = 0; i < 4; ++i) {
        q.corners[i] = glm::vec3(1 + i, 2 + i, 3 + i);
        q.worldPositions[i] = glm::vec3(10 + i, 11 + i, 12 + i);
        q.uvs[i] = glm::vec2(20 + i, 21 + i);
        q.layers[i] = 30.0f + i;
        q.normals[i] = glm::vec3(40 + i, 41 + i, 42 + i);
    }
    const size_t n = 3;
    std::vector<float> data(floatsPerUnit * n, -1.0f);
    packQuad(data.data(), n, 1, q);
    // Unit 1's slice of each block, at the block's byte offset.
    const int sizes[5] = {12, 12, 8, 4, 12};
    const float* sources[5] = {&q.corners[0].x, &q.worldPositions[0].x, &q.uvs[0].x, q.layers, &q.normals[0].x};
    size_t written = 0;
    for (int b = 0; b < 5; ++b) {
        EXPECT_EQ(blockOffset(b, n), size_t(std::vector<int>{0, 48, 96, 128, 144}[b]) * n);
        EXPECT_EQ(blockComponents(b) * 4, sizes[b]);
        const float* slice = data.data() + blockOffset(b, n) / sizeof(float) + sizes[b];
        for (int k = 0; k < sizes[b]; ++k) EXPECT_EQ(slice[k], sources[b][k]) << "block " << b;
        written += size_t(sizes[b]);
    }
    size_t untouched = 0;
    for (float f : data) untouched += f == -1.0f;
    EXPECT_EQ(untouched, data.size() - written);

    std::vector<uint32_t> indices;
    quadIndices(indices, 2);
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
}

// --- frames on a window ---------------------------------------------------------

namespace {

struct Rgb {
    int r, g, b;
};

class UnitFrames : public WindowTest {
protected:
    static constexpr int size = 64;

    void SetUp() override {
        WindowTest::SetUp();
        terrain = std::make_shared<Heightmap>(window, glm::ivec2(16, 16));
        manager = std::make_shared<DirectUnitManager>(window, terrain);
        manager->baseUnitSizeFactor = 0.2f;
        camera.setViewportSize({size, size});
        look({32, 8, 8}, {8, 8, 2});
    }

    void look(glm::vec3 from, glm::vec3 at, glm::vec3 up = {0, 0, 1}) {
        camera.setTargetPosition(from);
        camera.setTargetDirection(at - from);
        camera.setTargetUpVector(up);
        camera.update(0);
    }

    // One frame: both hooks of the terrain and the units, then the read-back.
    void frame(bool withUnits = true) {
        terrain->update(0, &camera);
        if (withUnits) manager->update(0, &camera);
        const auto target = camera.getSceneFrameBuffer();
        target->bind();
        glViewport(0, 0, size, size);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        terrain->render(&camera);
        if (withUnits) manager->render(&camera);
        colors.assign(size * size * 4, 0);
        depths.assign(size * size, 0.0f);
        glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, colors.data());
        glReadPixels(0, 0, size, size, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
        FrameBufferObject::unbind();
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // Window pixel (y up, as read back) and depth of a point of a unit's
    // sprite given in its quad's own coordinates.
    glm::vec3 project(const Unit& u, glm::vec3 local) const {
        const glm::vec3 world = u.getPosition3() + glm::vec3(manager->getModelMatrix(camera) * glm::vec4(local, 1));
        const glm::vec4 clip = camera.viewProjection * glm::vec4(world, 1);
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        return {(ndc.x + 1) * 0.5f * size, (ndc.y + 1) * 0.5f * size, (ndc.z + 1) * 0.5f};
    }
    Rgb color(glm::vec3 p) const {
        const size_t i = (size_t(p.y) * size + size_t(p.x)) * 4;
        return {colors[i], colors[i + 1], colors[i + 2]};
    }
    float depth(glm::vec3 p) const { return depths[size_t(p.y) * size + size_t(p.x)]; }
    static void expectColor(Rgb got, Rgb want, int tolerance, const std::string& what) {
        EXPECT_NEAR(got.r, want.r, tolerance) << what;
        EXPECT_NEAR(got.g, want.g, tolerance) << what;
        EXPECT_NEAR(got.b, want.b, tolerance) << what;
    }
    static bool sameColor(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

    // An image sheet of `frames` w x h frames anchored at their bottom middle,
    // with pixels from paint(frame, x, y) as RGBA.
    template <class Paint>
    std::string sheet(const std::string& name, int frames, int w, int h, Paint paint) {
        const std::string base = (sprites.root / name).string();
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w * frames, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int f = 0; f < frames; ++f)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const glm::u8vec4 c = paint(f, x, y);
                    auto* px = static_cast<uint8_t*>(s->pixels) + y * s->pitch + (f * w + x) * 4;
                    px[0] = c.r, px[1] = c.g, px[2] = c.b, px[3] = c.a;
                }
        SDL_SaveBMP(s, (base + ".bmp").c_str());
        SDL_FreeSurface(s);
        std::ofstream list(base + ".txt");
        for (int f = 0; f < frames; ++f) list << f * w << "," << 0 << "," << w << "," << h << "," << w / 2 << "," << h << "\n";
        return base + ".bmp:" + base + ".txt";
    }

    std::shared_ptr<Heightmap> terrain;
    std::shared_ptr<DirectUnitManager> manager;
    Camera camera;
    SpriteFolder sprites;
    std::vector<uint8_t> colors;
    std::vector<float> depths;
};

}  // namespace

TEST_F(UnitFrames, SpriteDrawnWhereItsQuadProjects) {
    // A 20 x 30 placeholder at size factor 0.2: 4 x 6 terrain units.
    auto unit = manager->add(std::make_shared<UnitAsset>(Color(250, 20, 200, 255), glm::ivec2(20, 30)), {8, 8});
    frame(false);
    const std::vector<float> terrainDepths = depths;
    frame();
    const Rgb sprite{250, 20, 200};
    const glm::vec3 centre = project(*unit, {0, 0, 3});
    expectColor(color(centre), sprite, 1, "centre");
    EXPECT_NEAR(depth(centre), centre.z, 1e-3f);
    EXPECT_LT(depth(centre), terrainDepths[size_t(centre.y) * size + size_t(centre.x)] - 1e-3f);
    // Inside and outside each edge of the projected quad.
    struct Edge {
        glm::vec3 inside, outside;
        const char* name;
    };
    const Edge edges[] = {{{0, 1.6f, 3}, {0, 2.6f, 3}, "right"},
                          {{0, -1.6f, 3}, {0, -2.6f, 3}, "left"},
                          {{0, 0, 5.6f}, {0, 0, 6.6f}, "top"},
                          {{0, 0, 0.4f}, {0, 0, -0.6f}, "bottom"}};
    for (const Edge& e : edges) {
        expectColor(color(project(*unit, e.inside)), sprite, 1, std::string(e.name) + " inside");
        EXPECT_FALSE(sameColor(color(project(*unit, e.outside)), sprite)) << e.name << " outside";
    }
    // The sprite's right is the screen's right; its top leans away.
    EXPECT_GT(project(*unit, {0, 2, 3}).x, project(*unit, {0, -2, 3}).x);
    EXPECT_LT(project(*unit, {0, 0, 6}).z, 1.0f);
}

TEST_F(UnitFrames, UnitsNearerThanTheNearPlaneAreNotShown) {
    auto unit = manager->add(std::make_shared<UnitAsset>(Color(250, 20, 200, 255), glm::ivec2(20, 30)), {8, 8});
    struct Case {
        float distance;  // from the unit's foot to the camera
        bool shown;
    };
    for (const Case c : {Case{1.9f, false}, Case{2.1f, true}}) {
        look({8 + c.distance, 8, 0.3f}, {0, 8, 0.3f});
        frame();
        const Rgb centre = color({size / 2, size / 2, 0});
        EXPECT_EQ(sameColor(centre, {250, 20, 200}), c.shown) << c.distance;
    }
}

TEST_F(UnitFrames, EightDirectionsAndTheirMirrors) {
    // Five stored directions, each with a left and a right colour; blocks
    // 5 to 7 are the mirrors of blocks 3 to 1, so their halves swap.
    const auto left = [](int d) { return glm::u8vec4(255, 50 * d, 0, 255); };
    const auto right = [](int d) { return glm::u8vec4(0, 50 * d, 255, 255); };
    const std::string entry = sheet("directions", 5, 8, 8, [&](int f, int x, int) { return x < 4 ? left(f) : right(f); });
    auto asset = std::make_shared<AnimatedUnitAsset>(std::vector<std::string>{entry}, std::vector<float>{1.0f},
                                                     std::vector<float>{});
    auto unit = manager->add(asset, {8, 8});
    unit->setSizeFactor(0.6f);
    const float yaw = yawDegrees(camera.currentDirection);
    for (int block = 0; block < 8; ++block) {
        const float heading = glm::radians(yaw + (8 - block) * 45.0f);
        unit->setDirection({std::cos(heading), std::sin(heading)});
        frame();
        EXPECT_EQ(unit->currentAnimationOrientation, block);
        EXPECT_EQ(unit->currentSprite, block);
        const int stored = block < 5 ? block : 8 - block;
        const glm::u8vec4 l = block < 5 ? left(stored) : right(stored);
        const glm::u8vec4 r = block < 5 ? right(stored) : left(stored);
        const std::string what = "block " + std::to_string(block);
        expectColor(color(project(*unit, {0, -1.2f, 2.4f})), {l.r, l.g, l.b}, 1, what + " left");
        expectColor(color(project(*unit, {0, 1.2f, 2.4f})), {r.r, r.g, r.b}, 1, what + " right");
        // A mirrored frame keeps its width: both edges where the stored one has them.
        EXPECT_FALSE(sameColor(color(project(*unit, {0, -2.8f, 2.4f})), {l.r, l.g, l.b})) << what;
        expectColor(color(project(*unit, {0, 2.1f, 2.4f})), {r.r, r.g, r.b}, 1, what + " right edge");
    }
}

TEST_F(UnitFrames, OpaqueAndTranslucentTexelsOverTheTerrain) {
    // An opaque core with a half-transparent ring and a transparent corner.
    const std::string entry = sheet("ring", 1, 10, 10, [](int, int x, int y) {
        if (x < 2 && y < 2) return glm::u8vec4(0, 0, 0, 0);
        const bool core = x >= 3 && x < 7 && y >= 3 && y < 7;
        return glm::u8vec4(240, 240, 40, core ? 255 : 128);
    });
    auto unit = manager->add(std::make_shared<UnitAsset>(entry), {8, 8});
    unit->setSizeFactor(0.6f);
    frame(false);
    const std::vector<uint8_t> terrainColors = colors;
    const std::vector<float> terrainDepths = depths;
    frame();
    const auto ground = [&](glm::vec3 p) {
        const size_t i = (size_t(p.y) * size + size_t(p.x)) * 4;
        return Rgb{terrainColors[i], terrainColors[i + 1], terrainColors[i + 2]};
    };
    const auto groundDepth = [&](glm::vec3 p) { return terrainDepths[size_t(p.y) * size + size_t(p.x)]; };

    const glm::vec3 core = project(*unit, {0, 0, 3});
    expectColor(color(core), {240, 240, 40}, 1, "core");
    EXPECT_NEAR(depth(core), core.z, 1e-3f);

    const glm::vec3 ring = project(*unit, {0, 0, 4.8f});
    const Rgb g = ground(ring);
    const float a = 128.0f / 255.0f;
    expectColor(color(ring), {int(240 * a + g.r * (1 - a) + 0.5f), int(240 * a + g.g * (1 - a) + 0.5f),
                              int(40 * a + g.b * (1 - a) + 0.5f)}, 2, "ring");
    EXPECT_EQ(depth(ring), groundDepth(ring));  // the blended pass writes no depth

    const glm::vec3 corner = project(*unit, {0, -2.7f, 5.7f});
    expectColor(color(corner), ground(corner), 0, "transparent corner");
}

TEST_F(UnitFrames, PlayerColourAndShadowPixelsOfSlpSprites) {
    // Rows 0-3: player colour of shade 7 (left) and 2 (right); rows 4-7: shadow.
    std::vector<slpw::Pixel> pixels(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels[size_t(y * 8 + x)] = y < 4 ? slpw::Pixel{slpw::Pixel::player, uint8_t(x < 4 ? 8 : 3)}
                                              : slpw::Pixel{slpw::Pixel::shadow, 0};
    const std::string path = (sprites.root / "raw.slp").string();
    slpw::writeFile(path, slpw::write({slpw::encodeFrame(8, 8, pixels, 4, 8)}));
    auto unit = manager->add(std::make_shared<UnitAsset>(path), {8, 8});
    unit->setSizeFactor(0.6f);
    frame(false);
    const std::vector<uint8_t> terrainColors = colors;
    frame();
    const glm::vec3 player = {0.16f * 255, 0.36f * 255, 0.92f * 255};
    const auto shade = [&](float s) {
        const float k = 0.35f + 0.65f * s / 7.0f;
        return Rgb{int(player.x * k + 0.5f), int(player.y * k + 0.5f), int(player.z * k + 0.5f)};
    };
    expectColor(color(project(*unit, {0, -1.2f, 3.6f})), shade(7), 2, "lightest shade");
    expectColor(color(project(*unit, {0, 1.2f, 3.6f})), shade(2), 2, "darker shade");
    const glm::vec3 shadow = project(*unit, {0, 0, 1.2f});
    const size_t i = (size_t(shadow.y) * size + size_t(shadow.x)) * 4;
    const float keep = 1.0f - 100.0f / 255.0f;
    expectColor(color(shadow), {int(terrainColors[i] * keep + 0.5f), int(terrainColors[i + 1] * keep + 0.5f),
                                int(terrainColors[i + 2] * keep + 0.5f)}, 2, "shadow");
}

TEST_F(UnitFrames, BatchesAreRunsOfOneArrayAndKeepTheirArrays) {
    auto x = std::make_shared<UnitAsset>(Color(250, 20, 200, 255), glm::ivec2(20, 30));
    auto y = std::make_shared<UnitAsset>(Color(20, 250, 20, 255), glm::ivec2(20, 30));
    const std::shared_ptr<UnitAsset> assets[2] = {x, y};
    struct Case {
        std::vector<int> units;    // asset of each unit
        std::vector<int> batches;  // asset of each batch
        std::vector<int64_t> sizes;
    };
    const Case cases[] = {{{0, 1, 0}, {0, 1, 0}, {1, 1, 1}},
                          {{0, 0, 1}, {0, 1}, {2, 1}},
                          {{1, 1, 1, 1}, {1}, {4}},
                          {{}, {}, {}}};
    for (const Case& c : cases) {
        for (const auto& u : manager->getAllElements()) u->deleteElement();
        for (int k : c.units) manager->add(assets[k], {8, 8});
        frame();
        const UnitRenderData& r = manager->renderData;
        EXPECT_EQ(r.unitCount, int64_t(c.units.size()));
        EXPECT_EQ(r.batchSizes, c.sizes);
        ASSERT_EQ(r.batchTextureArrays.size(), c.batches.size());
        for (size_t b = 0; b < c.batches.size(); ++b)
            EXPECT_EQ(r.batchTextureArrays[b], assets[c.batches[b]]->getTextureArray()) << "batch " << b;
    }

    // Between update and render the asset reloads and its last unit goes:
    // the frame still draws it, from the array of its batch.
    for (const auto& u : manager->getAllElements()) u->deleteElement();
    auto unit = manager->add(x, {8, 8});
    terrain->update(0, &camera);
    manager->update(0, &camera);
    const std::weak_ptr<TextureArray> drawn = x->getTextureArray();
    x->load();
    unit->deleteElement();
    unit.reset();
    x.reset();
    manager->getAllElements();
    ASSERT_FALSE(drawn.expired());
    const auto target = camera.getSceneFrameBuffer();
    target->bind();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    manager->render(&camera);
    uint8_t px[4] = {};
    glReadPixels(size / 2, size / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    FrameBufferObject::unbind();
    EXPECT_EQ(px[0], 250);
    EXPECT_EQ(px[1], 20);
    // The next update lets it go.
    manager->update(0, &camera);
    EXPECT_TRUE(drawn.expired());
}

TEST_F(UnitFrames, VerticalCameraKeepsAFiniteYaw) {
    auto asset = sprites.animated(10, {1.0f});
    auto resting = manager->add(asset, {8, 8});
    auto moving = manager->add(asset, {6, 6});
    moving->setDirection({0, 1});
    look({8, 30, 10}, {8, 8, 0});  // yaw 90
    frame();
    const float before = resting->orientation;
    // Straight down with an up vector along z: no heading anywhere.
    look({8, 8, 30}, {8, 8, 0}, {0, 0, 1});
    manager->update(0, &camera);
    EXPECT_NEAR(manager->renderData.lastValidYaw, glm::radians(90.0f), 1e-5f);
    EXPECT_EQ(resting->orientation, before);
    EXPECT_NEAR(moving->orientation, 0.0f, 1e-3f);
    const glm::mat4 m = manager->getModelMatrix(camera);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(m[c][r]));
    EXPECT_NEAR((m * glm::vec4(0, 0, 1, 0)).z, std::sqrt(0.5f), 1e-5f);  // leaning back 45 degrees
    // A heightmap camera looking straight down turns with its azimuth.
    HeightmapCamera top(terrain);
    top.phi = 0.0f;
    top.theta = 0.0f;
    top.setViewportSize({size, size});
    manager->update(0, &top);
    EXPECT_NEAR(manager->renderData.lastValidYaw, 0.0f, 1e-4f);
    EXPECT_NEAR(resting->orientation, std::fmod(before + 90.0f, 360.0f), 1e-3f);
}

TEST_F(UnitFrames, StaleIndicesSelectNothingOutsideTheLayer) {
    auto unit = manager->add(sprites.animated(10, {1.0f}, 2), {8, 8});
    struct Case {
        float orientation;
        int32_t frame, layer;
        bool drawn;
    };
    const Case cases[] = {
        {0.0f, 1, 1, true},
        {kNaN, 0, 0, true},
        {0.0f, 1000000000, 0, false},
        {0.0f, -7, 0, false},
        {0.0f, 0, 5, false},
        {0.0f, 0, -1, false},
        {1e38f, std::numeric_limits<int32_t>::max(), 0, false},
    };
    for (const Case& c : cases) {
        unit->orientation = c.orientation;
        unit->state().currentAnimFrame = c.frame;
        unit->setCurrentTexture(c.layer);
        manager->update(0, &camera);
        EXPECT_TRUE(std::isfinite(unit->orientation));
        EXPECT_TRUE(unit->currentAnimationOrientation >= 0 && unit->currentAnimationOrientation < 8);
        const float* corners = manager->renderData.vertexData.data();
        bool any = false;
        for (int k = 0; k < 12; ++k) any |= corners[k] != 0.0f;
        EXPECT_EQ(any, c.drawn) << "frame " << c.frame << " layer " << c.layer;
    }
}

TEST_F(UnitFrames, NormalsBuffersAndStateAfterTheHooks) {
    terrain->setHeight({3, 3}, 2.0f);
    auto asset = std::make_shared<UnitAsset>();
    manager->add(asset, {3.5f, 2.5f});   // on the slope
    manager->add(asset, {-4.0f, 2.0f});  // off the terrain
    manager->add(asset, {8.0f, 8.0f});
    // No units: both passes run without a draw.
    auto empty = std::make_shared<DirectUnitManager>(window, terrain);
    frame();
    empty->update(0, &camera);
    empty->render(&camera);
    EXPECT_EQ(empty->renderData.unitCount, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    const UnitRenderData& r = manager->renderData;
    const size_t n = 3;
    const float* normals = r.vertexData.data() + blockOffset(4, n) / sizeof(float);
    const glm::vec3 expected[3] = {terrain->getCellNormal({3.5f, 2.5f}), {0, 0, 1}, {0, 0, 1}};
    EXPECT_GT(std::fabs(expected[0].x) + std::fabs(expected[0].y), 0.1f);
    for (size_t u = 0; u < n; ++u)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(glm::vec3(normals[12 * u + 3 * c], normals[12 * u + 3 * c + 1], normals[12 * u + 3 * c + 2]),
                      expected[u])
                << "unit " << u;

    // Nothing left bound or enabled; the element buffer belongs to the vertex array.
    const auto integer = [](GLenum name) {
        GLint v = -1;
        glGetIntegerv(name, &v);
        return v;
    };
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), 0);
    EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D_ARRAY), 0);
    EXPECT_EQ(integer(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    r.vertexArray.bind();
    EXPECT_EQ(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING), GLint(r.indexBuffer.id));
    for (int b = 0; b < 5; ++b) {
        void* pointer = nullptr;
        glGetVertexAttribPointerv(GLuint(b), GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(reinterpret_cast<size_t>(pointer), blockOffset(b, n));
        GLint enabled = 0, components = 0;
        glGetVertexAttribiv(GLuint(b), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(GLuint(b), GL_VERTEX_ATTRIB_ARRAY_SIZE, &components);
        EXPECT_TRUE(enabled);
        EXPECT_EQ(components, blockComponents(b));
    }
    VertexArrayObject::unbind();
    std::vector<uint32_t> indices(18);
    r.indexBuffer.bind();
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, 18 * 4, indices.data());
    IndexBufferObject::unbind();
    std::vector<uint32_t> want;
    quadIndices(want, 3);
    EXPECT_EQ(indices, want);
}
