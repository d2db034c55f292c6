// The orbit arithmetic of the heightmap camera, without a window.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "heightmap/heightmap_camera.h"

namespace {

// Checks the heightmap camera's free functions with angles in degrees and results worked out by
// hand. orbitTargets turns an aim, a radius and two angles into a position, a direction and an up
// vector, along with a finite flag that must be tested before the vectors are used.
// groundFrameMove and clampAim then cover moving the aim over the ground and keeping it on the
// terrain.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void expectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

void expectNear(glm::vec2 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

}  // namespace

TEST(OrbitTargets, DefaultsAroundTheCentreOfTenCells) {
    // The position is the aim plus radius times (cos theta sin phi, sin theta sin phi, cos phi): y
    // = 5 - 15 * 0.8660 = -7.99 and z = 15 * 0.5 = 7.5. The up vector leans 7.5 degrees from the
    // vertical, so it is not perpendicular to the direction; that would take 30 degrees.
    const OrbitTargets t = orbitTargets({5, 5, 0}, 15, -90, 60, 45);
    ASSERT_TRUE(t.finite);
    expectNear(t.position, {5.0f, -7.990381f, 7.5f});
    expectNear(t.direction, {0.0f, 0.8660254f, -0.5f});
    expectNear(t.up, {0.0f, 0.1305262f, 0.9914449f});
}

struct OrbitCase {
    const char* name;
    float radius, theta, phi;
    glm::vec3 position, direction;
};

void PrintTo(const OrbitCase& c, std::ostream* os) { *os << c.name; }

class Orbits : public ::testing::TestWithParam<OrbitCase> {};

// The direction can't come from aim minus position alone: with a radius of 0, or 1e-30 added to a
// coordinate of 1, the two points coincide and the angles must supply it.
TEST_P(Orbits, PositionAndDirection) {
    const OrbitCase& c = GetParam();
    const OrbitTargets t = orbitTargets({2, 3, 1}, c.radius, c.theta, c.phi, 45);
    ASSERT_TRUE(t.finite);
    expectNear(t.position, c.position);
    expectNear(t.direction, c.direction);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, Orbits,
    ::testing::Values(OrbitCase{"StraightAbove", 10, -90, 0, {2, 3, 11}, {0, 0, -1}},
                      OrbitCase{"EastOnTheHorizon", 4, 0, 90, {6, 3, 1}, {-1, 0, 0}},
                      OrbitCase{"NorthOnTheHorizon", 4, 90, 90, {2, 7, 1}, {0, -1, 0}},
                      OrbitCase{"NegativeRadiusIsTheOppositeSide", -4, 0, 90, {-2, 3, 1}, {1, 0, 0}},
                      // the limit as the radius goes to 0: from the aim, looking along the orbit's direction
                      OrbitCase{"ZeroRadius", 0, 0, 90, {2, 3, 1}, {-1, 0, 0}},
                      OrbitCase{"ZeroRadiusAbove", 0, 30, 0, {2, 3, 1}, {0, 0, -1}},
                      OrbitCase{"TooSmallToSeparate", 1e-30f, -90, 0, {2, 3, 1}, {0, 0, -1}}),
    [](const ::testing::TestParamInfo<OrbitCase>& info) { return std::string(info.param.name); });

// Squaring 1e20 gives 1e40, beyond the float maximum of about 3.4e38, while 1e18 squared is 1e36
// and still fits.
TEST(OrbitTargets, NonFiniteOrOverflowingInputsAreReported) {
    EXPECT_FALSE(orbitTargets({0, 0, 0}, kNaN, 0, 60, 45).finite);
    EXPECT_FALSE(orbitTargets({0, 0, 0}, 15, kInf, 60, 45).finite);
    EXPECT_FALSE(orbitTargets({0, 0, 0}, 15, 0, kNaN, 45).finite);
    EXPECT_FALSE(orbitTargets({0, 0, kNaN}, 15, 0, 60, 45).finite);
    EXPECT_FALSE(orbitTargets({0, 0, 0}, 1e20f, 0, 60, 45).finite);  // its squared length overflows
    EXPECT_TRUE(orbitTargets({0, 0, 0}, 1e18f, 0, 60, 45).finite);
}

// Right is (-sin theta, cos theta) and towards the camera is (cos theta, sin theta). At -90 the
// camera stands on the -y side, so right is +x and towards it is -y.
TEST(GroundFrameMove, RightAndTowardsTheCamera) {
    expectNear(groundFrameMove({5, 5}, -90, 1, 0), {6, 5});
    expectNear(groundFrameMove({5, 5}, -90, 0, 1), {5, 4});
    expectNear(groundFrameMove({5, 5}, 0, 1, 0), {5, 6});
    expectNear(groundFrameMove({5, 5}, 0, 0, 1), {6, 5});
}

// Components are treated separately: with x NaN and y 2, x falls back to the previous 4 while the
// new y is kept. Infinities clamp to the bounds like other large values.
TEST(ClampAim, LastVertexIsTheBoundAndNaNKeepsThePrevious) {
    const glm::vec2 max(10, 10);
    expectNear(clampAim({-3, 100}, max, {5, 5}), {0, 10});
    expectNear(clampAim({-kInf, kInf}, max, {5, 5}), {0, 10});
    expectNear(clampAim({kNaN, 2}, max, {4, 5}), {4, 2});
    expectNear(clampAim({10, 0}, max, {5, 5}), {10, 0});
}
