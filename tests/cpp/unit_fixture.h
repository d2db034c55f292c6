#pragma once
// Units from C++ without Python classes: a unit manager that lists units made
// directly, and an animated asset written to a temporary folder (one BMP
// sheet per layer and a frame list of n frames of 4 x 6 pixels each; five
// stored directions become eight by mirroring).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "unit/unit.h"
#include "unit/unit_asset.h"
#include "unit/unit_manager.h"

class DirectUnitManager : public UnitManager {
public:
    using UnitManager::UnitManager;

    // Creates a unit and queues it like create does (loading the asset first).
    std::shared_ptr<Unit> add(const std::shared_ptr<UnitAsset>& asset, glm::vec2 position) {
        if (!asset->isLoaded()) asset->load();
        auto self = std::dynamic_pointer_cast<UnitManager>(Manager<Unit>::shared_from_this());
        auto unit = std::make_shared<Unit>(self, asset, position);
        unit->index = static_cast<int64_t>(pendingElements.size());
        pendingElements.push_back(unit);
        listChanged = true;
        return unit;
    }
};

class SpriteFolder {
public:
    SpriteFolder() {
        char pattern[] = "/tmp/zirv_units_XXXXXX";
        root = mkdtemp(pattern);
    }
    ~SpriteFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    SpriteFolder(const SpriteFolder&) = delete;
    SpriteFolder& operator=(const SpriteFolder&) = delete;

    // "sheet:list" of n frames {4j, 0, 4, 6, 2, 5}.
    std::string entry(int n) const {
        const std::string base = (root / ("layer" + std::to_string(n))).string();
        SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, 4 * std::max(n, 1), 6, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 200, 100, 50, 255));
        SDL_SaveBMP(sheet, (base + ".bmp").c_str());
        SDL_FreeSurface(sheet);
        std::ofstream list(base + ".txt");
        for (int j = 0; j < n; ++j) list << 4 * j << ",0,4,6,2,5\n";
        return base + ".bmp:" + base + ".txt";
    }
    // Layers of n frames each, animDurations in seconds.
    std::shared_ptr<AnimatedUnitAsset> animated(int n, std::vector<float> durations, int layers = 1) const {
        std::vector<std::string> paths;
        for (int l = 0; l < layers; ++l) paths.push_back(entry(n));
        return std::make_shared<AnimatedUnitAsset>(paths, std::move(durations), std::vector<float>{});
    }

    std::filesystem::path root;
};
