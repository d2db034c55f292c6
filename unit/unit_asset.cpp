#include "unit/unit_asset.h"

#include <stdexcept>

#include "opengl/texture.h"

UnitAsset::UnitAsset() = default;
UnitAsset::UnitAsset(const Color& color, glm::ivec2 size) : placeholderColor(color), placeholderSize(size) {}
UnitAsset::UnitAsset(std::string path) : assetPaths{std::move(path)} {}
UnitAsset::UnitAsset(std::vector<std::string> paths) : assetPaths(std::move(paths)) {}
UnitAsset::~UnitAsset() = default;

void UnitAsset::load() { commit(stage()); }

UnitAsset::Staged UnitAsset::stage() { throw std::runtime_error("UnitAsset::load is not built yet"); }

void UnitAsset::commit(Staged&& staged) noexcept {
    frames = std::move(staged.frames);
    textureArray = std::move(staged.textureArray);
    if (staged.maxHotspotY > maxHotspotY) maxHotspotY = staged.maxHotspotY;
}

glm::vec4 UnitAsset::getSpriteRect(int, int) const { return glm::vec4(0.0f); }
bool UnitAsset::isLoaded() const { return false; }
bool UnitAsset::textureExists(int) const { return false; }
int UnitAsset::getFrameCount(int) const { return 0; }
int UnitAsset::getSpriteCount(int) const { return 0; }
UnitAsset::Frame UnitAsset::getFrame(int, int) const { return {}; }
glm::ivec2 UnitAsset::getLayerSize(int) const { return {0, 0}; }
glm::ivec2 UnitAsset::getLargestSize() const { return {0, 0}; }

std::shared_ptr<SDL_Surface> UnitAsset::loadSLP(const std::string& path, std::vector<Frame>&) {
    throw std::runtime_error("Error loading SLP file " + path);
}

AnimatedUnitAsset::AnimatedUnitAsset(std::vector<std::string> paths, std::vector<float> durations,
                                     std::vector<float> delays)
    : UnitAsset(std::move(paths)), animDurations(std::move(durations)), replayDelays(assetPaths.size(), 0) {}

void AnimatedUnitAsset::load() { UnitAsset::load(); }
int AnimatedUnitAsset::getDirectionCount() const { return 8; }
int AnimatedUnitAsset::getNbSteps(int) const { return 0; }
int AnimatedUnitAsset::getFrameDurationMs(int) const { return 0; }
float AnimatedUnitAsset::getAnimDuration(int) const { return 0.0f; }
int AnimatedUnitAsset::getReplayDelay(int) const { return 0; }
void AnimatedUnitAsset::checkAnimationIndex(int) const {}
