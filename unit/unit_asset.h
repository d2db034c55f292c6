#pragma once
// Sprite material of one kind of unit: one texture-array layer per asset-path
// entry and, per layer, the frames cut out of it.
//
// Entries: "image.png" (one frame covering the image), "image.png:list.txt"
// (frames from a list file), "file.slp" (every sprite of the SLP file) and ""
// or ":..." (a one-colour placeholder). load() reads every entry, builds the
// new frames and texture array aside and installs them together only when
// all of it succeeded, so a failed load leaves the asset as it was.
//
// Every reader below is bounds-checked: scripts can shorten assetPaths or
// pass any index. A layer without frames acts as one whole-sheet frame
// wherever a frame is needed (getSpriteCount, getFrame).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

#include "unit/sprite_frame.h"
#include "utils/color.h"

class TextureArray;

class UnitAsset {
public:
    using Frame = SpriteFrame;

    // No paths: loads as the placeholder.
    UnitAsset();
    UnitAsset(const Color& color, glm::ivec2 size);
    explicit UnitAsset(std::string path);
    explicit UnitAsset(std::vector<std::string> paths);
    virtual ~UnitAsset();
    UnitAsset(const UnitAsset&) = delete;
    UnitAsset& operator=(const UnitAsset&) = delete;

    // Reads every entry and builds a new texture array; needs a GL context
    // (checked after every file has been read). Throws std::runtime_error.
    virtual void load();
    // (u, v, du, dv) of a sprite in the array's texture coordinates; du is
    // negative for a mirrored frame. (0, 0, 0, 0) for what does not exist.
    virtual glm::vec4 getSpriteRect(int layer, int sprite) const;

    // An array of the current GL context with one layer per entry of assetPaths.
    bool isLoaded() const;
    // Loaded layer i exists and its entry is not empty.
    bool textureExists(int i) const;

    // Number of frame lists (0 before the first load).
    int getLayerCount() const { return static_cast<int>(frames.size()); }
    // Stored frames of a layer; 0 for a layer that does not exist.
    int getFrameCount(int layer) const;
    // Sprites a unit can show on a layer: the stored frames, or 1 for an
    // existing layer without frames (its whole sheet); 0 for no layer.
    int getSpriteCount(int layer) const;
    // Frame `sprite` of a layer; on a layer without frames the whole-sheet
    // frame {0, 0, w, h, w / 2, h} for any sprite; a zero frame for a layer
    // or sprite that does not exist.
    Frame getFrame(int layer, int sprite) const;
    // Size of a layer's sheet; (0, 0) for a layer that does not exist.
    glm::ivec2 getLayerSize(int layer) const;
    // The array's largest layer size (W, H); (0, 0) while nothing is loaded.
    glm::ivec2 getLargestSize() const;
    int getMaxHotspotY() const { return maxHotspotY; }
    // Shared so that a draw batch can keep an array alive across a reload.
    const std::shared_ptr<TextureArray>& getTextureArray() const { return textureArray; }

    // Reads one SLP file: appends its sprites to `frames` and returns the
    // sheet holding them. Fills the process-wide palette table on first use.
    static std::shared_ptr<SDL_Surface> loadSLP(const std::string& path, std::vector<Frame>& frames);
    // The seven SLP palettes, indexed by palette number; filled once per
    // process by the first loadSLP that finds it empty.
    static std::vector<std::shared_ptr<SDL_Palette>>& slpPalettes();

    std::vector<std::string> assetPaths;
    // Written by load; read them through the checked accessors above.
    std::vector<std::vector<Frame>> frames;
    int maxHotspotY = 0;
    int unitID = -1;
    Color placeholderColor{0, 0, 0, 255};
    glm::ivec2 placeholderSize{20, 30};
    std::shared_ptr<TextureArray> textureArray;

protected:
    // Everything a load builds before it is installed.
    struct Staged {
        std::vector<std::vector<Frame>> frames;
        std::shared_ptr<TextureArray> textureArray;
        int maxHotspotY = 0;
    };
    // Reads every entry and uploads the sheets; changes nothing of the asset.
    Staged stage();
    // Installs a staged load; cannot fail.
    void commit(Staged&& staged) noexcept;
};

class AnimatedUnitAsset : public UnitAsset {
public:
    // Delays in seconds, stored in milliseconds; one entry per path (0 for
    // paths without a delay; delays beyond the paths are ignored).
    AnimatedUnitAsset(std::vector<std::string> paths, std::vector<float> animDurations,
                      std::vector<float> replayDelays);

    // Loads, then turns each layer's five stored directions into eight by
    // mirroring, and gives default durations while animDurations is empty.
    void load() override;

    // 1 when layer 0 holds exactly one frame, 8 otherwise.
    int getDirectionCount() const;
    // Frames per direction of animation i; 0 for a layer that does not exist.
    int getNbSteps(int i) const;
    // Duration of one frame in ms, saturated to the int range; 0 without steps.
    int getFrameDurationMs(int i) const;
    // animDurations[i], or getNbSteps(i) / 25 s without an entry.
    float getAnimDuration(int i) const;
    // replayDelays[i] in ms, or 0 without an entry.
    int getReplayDelay(int i) const;
    // Throws std::out_of_range unless 0 <= i < max(layers, asset paths,
    // listSize): the check of the Python queries.
    void checkAnimationIndex(int i, size_t listSize = 0) const;

    std::vector<float> animDurations;  // seconds
    std::vector<int> replayDelays;     // milliseconds
};
