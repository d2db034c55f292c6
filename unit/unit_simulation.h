#pragma once
// The per-step arithmetic of units, free of OpenGL and Python.
//
// Every unit keeps the state the simulation step reads and writes in one
// 64-byte record of its manager's pool, so one step walks a flat array
// instead of chasing a pointer per unit. step() runs the whole loop; the
// stage functions below work on one record. Whatever needs the unit object
// itself (broadcasts, the end callable, a followed unit) goes through a
// StepHost, between the stages and in their order. All integer arithmetic
// that scripts can push to extremes (frame times, speeds, frame indices) runs
// in 64 bits and saturates where it is stored; non-finite positions are
// refused as outside the terrain.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class Unit;
class AnimatedUnitAsset;

namespace UnitSimulation {

enum class TargetKind : uint8_t { None, Point, Unit };

struct State {
    glm::vec3 position{0.0f};
    float speed = 0.0f;
    glm::vec2 direction{0.0f};
    glm::vec2 targetPoint{0.0f};  // position of a fixed target
    float targetAcceptanceRadius = 0.5f;
    float animationSpeed = 1.0f;
    float layer = 0.0f;  // texture-array layer of the sprite
    int32_t currentAnimFrame = -1;
    int32_t currentFrameTimeMs = 0;
    TargetKind target = TargetKind::None;
    bool stopOnReachTarget = false;
    bool animPaused = false;
    bool hasEndCallback = false;  // the unit's object holds one
    const AnimatedUnitAsset* animation = nullptr;  // owned by the unit
};
static_assert(sizeof(State) <= 64, "one unit's step state fits a cache line");

// The records of one manager's units. Slots [0, listed) hold the manager's
// element list in its order; the slots after it hold units that are pending,
// deleted but still referenced, or built outside the manager. Slots are only
// appended, never reused, until the manager reorders the pool, so a walk over
// [0, listed) meets neither new units nor reused slots.
struct Pool {
    std::vector<State> states;
    std::vector<Unit*> owners;  // nullptr: the unit is gone
    size_t listed = 0;
    size_t released = 0;  // gone units since the last reorder

    uint32_t add(Unit* owner);
    void release(uint32_t slot);
};

// The terrain as the step reads it.
struct Terrain {
    glm::ivec2 nbVertices{1, 1};
    const float* heights = nullptr;  // nbVertices.x * nbVertices.y values
    const std::vector<bool>* navigation = nullptr;
    bool exists = false;

    // Cells W x H; a missing terrain has none.
    glm::vec2 size() const { return glm::vec2(nbVertices - glm::ivec2(1)); }
    // Inside the cells (finite) and flagged navigable; a flag list shorter
    // than the cell count reads as not navigable.
    bool navigable(glm::vec2 p) const;
    float height(glm::vec2 p) const;
    // Asks the cache for the heights around p, ahead of height(p).
    void prefetch(glm::vec2 p) const;
};

// Normalised, or (0, 0) for a zero vector.
glm::vec2 normalizedOrZero(glm::vec2 v);

// Target handling of one step. `moveSpeed` is the speed of this step's move;
// for a target inside the radius it drops to the square root of the target
// velocity's part along the direction (capped by the speed).
enum class TargetAction { None, Stop, StopAndDrop };
TargetAction followTarget(State& s, bool valid, glm::vec2 targetPosition, glm::vec2 targetVelocity,
                          float& moveSpeed);

// Squared distance below the squared radius (strictly).
bool withinRadius(glm::vec2 from, glm::vec2 to, float radius);

struct MoveResult {
    bool refused = false;
    bool wrapped = false;
    glm::vec2 beforeWrap{0.0f};
};
// The move of one step along the direction (nothing for a zero direction).
// A refused move leaves the position as it was; the caller stops the unit.
MoveResult move(State& s, float moveSpeed, float dt, const Terrain& terrain, bool wrap);

// What one animation layer gives the clock: frames per orientation, the
// duration of one frame at the unit's speed and the delay before a replay.
struct AnimationTiming {
    int64_t frames = 0;
    int64_t frameMs = 0;
    int64_t replayDelay = 0;
};
// Orientations of an asset: 1 when its first layer holds one frame, else 8.
int32_t orientationCount(size_t firstLayerFrames);
// The frame duration at a speed, truncated and saturated to 32 bits; false
// when the speed gives no usable clock (NaN or negative).
bool frameDuration(int32_t baseFrameMs, float animationSpeed, int64_t& frameMs);

// Advances the clock by ms. Ended: the cycle is over and the end callable is
// due; call replayAnimation afterwards unless it restarted the animation.
enum class AnimationStep { Running, Ended };
AnimationStep advanceAnimation(State& s, const AnimationTiming& timing, int32_t ms);
void replayAnimation(State& s, const AnimationTiming& timing);

// What one step needs from outside the pool: the units' own objects. Every
// call names the unit by its slot; false means the unit is gone (its object
// is being destroyed), and the step goes on with the next unit. Calls that
// may run Python (stop, teleported, animationEnded) can change anything, so
// the step asks for the terrain, the wrap flag and the animation timings again
// after them.
class StepHost {
public:
    // The unit that slot follows: whether it is still valid, where it is and
    // how fast it moves.
    virtual bool followed(size_t slot, bool& valid, glm::vec2& position, glm::vec2& velocity) = 0;
    // Speed 0 and the stop broadcast.
    virtual bool stop(size_t slot) = 0;
    // Releases the unit's target object (the record's kind is reset already).
    virtual void dropTarget(size_t slot) = 0;
    virtual bool teleported(size_t slot, glm::vec2 beforeWrap) = 0;
    // Calls the end callable of the unit's animation (asked only when the
    // record says there is one).
    virtual bool animationEnded(size_t slot) = 0;
    // Timing of a running animation; false when its clock cannot advance.
    virtual bool timing(const State& s, AnimationTiming& timing) = 0;
    virtual Terrain terrain() = 0;
    virtual bool wrap() = 0;

protected:
    ~StepHost() = default;
};

// One simulation step of ms milliseconds over the listed slots, in order:
// target, move, animation for each unit.
void step(Pool& pool, StepHost& host, int32_t ms);

// --- unit arithmetic shared with the unit's own operations ---

// Saturating conversion.
int32_t toInt32(int64_t value);

// Wraps degrees into [0, 360) (a negative multiple of 360 gives 360);
// non-finite input gives 0.
float wrapOrientation(float degrees);
// Direction block of a facing for n orientations (0 for a non-finite facing).
int32_t directionBlock(float orientation, int32_t n);

// Quad corners (model space, x always 0) and texture coordinates of a frame,
// corners in the order top-right, top-left, bottom-left, bottom-right.
void spriteGeometry(int32_t w, int32_t h, int32_t hotspotX, int32_t hotspotY, float sizeFactor, glm::vec4 uvRect,
                    glm::vec3 corners[4], glm::vec2 uvs[4]);

// Window-pixel rectangle (x, y, w, h; y from the top) of projected corners
// top-right, top-left, bottom-left in a W x H window.
glm::ivec4 screenRect(glm::vec3 c0, glm::vec3 c1, glm::vec3 c2, glm::ivec2 windowSize);

}  // namespace UnitSimulation
