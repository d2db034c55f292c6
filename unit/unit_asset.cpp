/*
 * Turns a list of path entries into one array texture with a layer per entry, plus a list of
 * frames for each layer. Loading runs in two steps: stage() reads, decodes and uploads into a
 * local result and may throw, then commit() moves that result in without throwing, so a failed
 * reload leaves the former frames and texture in place. Animated assets mirror their frames
 * between the two steps. One index addresses paths, frame lists and texture layers alike, and
 * frame rectangles become uvs by dividing by the largest sheet's size.
 */
#include "unit/unit_asset.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "opengl/gl_limits.h"
#include "opengl/texture.h"
#include "unit/asset_frames.h"
#include "unit/saturate.h"
#include "unit/slp_reader.h"
#include "utils/ut.h"

namespace {

// Images larger than a texture side are refused before decoding.
int maxImageSide() { return glContext != nullptr ? glLimits().maxTextureSize : ut::defaultMaxImageSide; }

// Below the source root, by palette number.
const char* const paletteFiles[] = {
    "res/palettes/Standard_Graphics.pal", "res/palettes/1_Cliff.pal",        "res/palettes/2_OakTree.pal",
    "res/palettes/3_PalmTree.pal",        "res/palettes/4_PineTree.pal",     "res/palettes/5_SnowPineTree.pal",
    "res/palettes/6_FireEffects.pal",
};

// A sheet as read, before it is uploaded.
struct Sheet {
    std::shared_ptr<SDL_Surface> surface;
    bool placeholder = false;  // one colour for the whole layer
};

// The row length belongs to the context, not to the texture, so a value left behind would skew
// later uploads of other textures.
void resetUnpackRowLength() { glPixelStorei(GL_UNPACK_ROW_LENGTH, 0); }

// The whole file; throws when it cannot be opened. Read in chunks, so a path
// that is not a regular file cannot make it allocate more than it reads.
std::vector<uint8_t> readBinary(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Error loading SLP file " + path);
    std::vector<uint8_t> bytes;
    char chunk[1 << 16];
    // The last read is usually short: it fails, yet gcount() still tells how much arrived. A file
    // of 70000 bytes gives 65536, then 4464 with the stream failed, then 0, which ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    return bytes;
}

// Builds the array from the sheets: texels outside a sheet are zero, a
// placeholder layer is its colour throughout. Sizes are checked against the
// context's limits before any name or storage is made.
std::shared_ptr<TextureArray> buildTextureArray(const std::vector<Sheet>& sheets, const std::string& firstPath) {
    glm::ivec2 largest(0, 0);
    // The maximum is taken per side, so sheets of 100 x 50 and 60 x 80 need an array of 100 x 80.
    for (const Sheet& s : sheets) largest = glm::max(largest, glm::ivec2(s.surface->w, s.surface->h));
    if (largest.x == 0 || largest.y == 0)
        throw std::runtime_error("Unit asset has no pixels to load: " + firstPath);

    const GLint maxSide = glLimits().maxTextureSize, maxLayers = glLimits().maxArrayTextureLayers;
    if (largest.x > maxSide || largest.y > maxSide || static_cast<int64_t>(sheets.size()) > maxLayers)
        throw std::runtime_error("Unit asset " + firstPath + " needs a texture array of " + std::to_string(largest.x) +
                                 " x " + std::to_string(largest.y) + " x " + std::to_string(sheets.size()) +
                                 ", above this context's limit of " + std::to_string(maxSide) + " x " +
                                 std::to_string(maxSide) + " x " + std::to_string(maxLayers));

    auto array = std::make_shared<TextureArray>();
    array->layers = static_cast<int>(sheets.size());
    array->largestSize = largest;
    // Sizes as loaded, without padding; a placeholder records the size of its one-pixel surface.
    for (const Sheet& s : sheets) array->layerSizes.emplace_back(s.surface->w, s.surface->h);

    array->bind();
    // Both guards also run when something below throws. They unwind in reverse order, row length
    // first, then the binding.
    ScopedUnbind unbind(&TextureArray::unbind);
    ScopedUnbind resetRowLength(&resetUnpackRowLength);

    // Mutable storage with an explicit top level works on every 3.3 context.
    const int levels = asset_frames::mipLevelCount(std::max(largest.x, largest.y));
    // An error left over from before would otherwise be taken for a failed allocation by the check
    // after the loop.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }  // earlier errors, bounded: a lost context reports one forever
    // Sides halve per level and stop at 1, while the layer count stays the same. At 256 x 16,
    // level 5 would be 8 x 0 without the max and is 8 x 1 with it.
    for (int level = 0; level < levels; ++level)
        glTexImage3D(GL_TEXTURE_2D_ARRAY, level, GL_RGBA8, std::max(1, largest.x >> level),
                     std::max(1, largest.y >> level), array->layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default maximum lies far beyond the levels allocated here; the texture is told where its
    // chain ends.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, levels - 1);
    if (glGetError() != GL_NO_ERROR)
        throw std::runtime_error("Cannot allocate the texture array of unit asset " + firstPath);

    // Layers smaller than the array go through a padded copy.
    std::vector<uint32_t> padded;
    for (size_t j = 0; j < sheets.size(); ++j) {
        std::shared_ptr<SDL_Surface> surface = sheets[j].surface;
        if (sheets[j].placeholder) {
            // These four bytes are uploaded as they stand, without the format conversion below, so
            // the surface must already hold r, g, b, a in memory.
            uint32_t color = 0;
            std::memcpy(&color, surface->pixels, 4);
            padded.assign(static_cast<size_t>(largest.x) * largest.y, color);
            // The padded buffer has no gaps between rows, and 0 means just that. An earlier layer
            // may have left its own pitch set.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, static_cast<GLint>(j), largest.x, largest.y, 1, GL_RGBA,
                            GL_UNSIGNED_BYTE, padded.data());
            continue;
        }
        // SDL names the format after the packed 32-bit value; on a little-endian machine its bytes
        // lie in memory as r, g, b, a, the order GL_RGBA with unsigned bytes reads.
        if (surface->format->format != SDL_PIXELFORMAT_ABGR8888) {
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ABGR8888, 0);
            if (!converted) throw std::runtime_error(SDL_GetError());
            surface = ut::SDL_make_shared(converted);
        }
        const int w = surface->w, h = surface->h;
        const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
        if (w == largest.x && h == largest.y) {
            // The pitch is in bytes and GL wants pixels: a pitch of 416 gives 104, even if the
            // sheet is only 100 wide.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, surface->pitch / 4);
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, static_cast<GLint>(j), w, h, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                            pixels);
            continue;
        }
        // Assigning zeros also wipes what the layer before left in the buffer. The sheet goes to
        // the top left: one 60 wide in an array 100 wide leaves columns 60 to 99 zero, and its row
        // 2 starts at texel 200.
        padded.assign(static_cast<size_t>(largest.x) * largest.y, 0);
        for (int y = 0; y < h; ++y)
            std::memcpy(padded.data() + static_cast<size_t>(y) * largest.x,
                        pixels + static_cast<size_t>(y) * surface->pitch, static_cast<size_t>(w) * 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, static_cast<GLint>(j), largest.x, largest.y, 1, GL_RGBA,
                        GL_UNSIGNED_BYTE, padded.data());
    }
    // Has to follow the last upload, since the smaller levels, allocated without data, are
    // computed from level 0 of the layers.
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    return array;
}

}  // namespace

// --- construction -------------------------------------------------------------

UnitAsset::UnitAsset() = default;
UnitAsset::UnitAsset(const Color& color, glm::ivec2 size) : placeholderColor(color), placeholderSize(size) {}
UnitAsset::UnitAsset(std::string path) : assetPaths{std::move(path)} {}
UnitAsset::UnitAsset(std::vector<std::string> paths) : assetPaths(std::move(paths)) {}
UnitAsset::~UnitAsset() = default;

// --- loading ------------------------------------------------------------------

void UnitAsset::load() { commit(stage()); }

UnitAsset::Staged UnitAsset::stage() {
    // Guarantees at least one layer; without an entry there would be no sheet to build from. The
    // entry stays in assetPaths, which keeps its size equal to the layer count.
    if (assetPaths.empty()) assetPaths.emplace_back();

    Staged staged;
    std::vector<Sheet> sheets;
    for (const std::string& path : assetPaths) {
        // Growing the outer vector can move its elements, so this reference is good only until the
        // next path.
        std::vector<Frame>& layer = staged.frames.emplace_back();
        const asset_frames::Entry entry = asset_frames::parseEntry(path);
        Sheet sheet;
        switch (entry.kind) {
        case asset_frames::Entry::Kind::placeholder: {
            sheet.surface = ut::createSurface(1, 1);
            sheet.placeholder = true;
            const Color& c = placeholderColor;
            SDL_FillRect(sheet.surface.get(), nullptr, SDL_MapRGBA(sheet.surface->format, c.r, c.g, c.b, c.a));
            // The frame carries the size asked for, the surface only the colour.
            layer.push_back(asset_frames::wholeSheet(placeholderSize));
            break;
        }
        case asset_frames::Entry::Kind::imageWithList:
            layer = asset_frames::readFrameList(entry.list);
            sheet.surface = ut::loadImage(entry.image, maxImageSide());
            break;
        // Fills the frame list as well as returning the pixels.
        case asset_frames::Entry::Kind::slp: sheet.surface = loadSLP(entry.image, layer); break;
        case asset_frames::Entry::Kind::image:
            sheet.surface = ut::loadImage(entry.image, maxImageSide());
            layer.push_back(asset_frames::wholeSheet({sheet.surface->w, sheet.surface->h}));
            break;
        }
        sheets.push_back(std::move(sheet));
    }

    // Reading and decoding above can do without a context; the upload below cannot.
    checkGLContext();
    staged.textureArray = buildTextureArray(sheets, assetPaths.front());
    for (const auto& layer : staged.frames)
        for (const Frame& f : layer) staged.maxHotspotY = std::max(staged.maxHotspotY, f.hotspotY);
    return staged;
}

void UnitAsset::commit(Staged&& staged) noexcept {
    frames = std::move(staged.frames);
    textureArray = std::move(staged.textureArray);
    // Only ever grows: a reload with lower hotspots keeps the former maximum.
    maxHotspotY = std::max(maxHotspotY, staged.maxHotspotY);
}

std::vector<std::shared_ptr<SDL_Palette>>& UnitAsset::slpPalettes() {
    static std::vector<std::shared_ptr<SDL_Palette>> table;
    return table;
}

std::shared_ptr<SDL_Surface> UnitAsset::loadSLP(const std::string& path, std::vector<Frame>& frames) {
    auto& palettes = slpPalettes();
    // The table is shared by all assets and filled on first use. Its order must stay that of
    // paletteFiles, because decode() indexes it by palette number.
    if (palettes.empty())
        for (const char* file : paletteFiles) palettes.push_back(ut::loadPalette(ut::sourcePath(file)));

    // The reader keeps a pointer into these bytes, so they have to stay alive and unchanged until
    // decode() is done.
    const std::vector<uint8_t> bytes = readBinary(path);
    // With a context, a sheet larger than a texture is refused before decoding.
    const GLint maxSide = glContext != nullptr ? glLimits().maxTextureSize : 2147483647;
    const slp::Reader reader(bytes.data(), bytes.size(), path, maxSide);
    frames.insert(frames.end(), reader.frames().begin(), reader.frames().end());

    auto sheet = ut::createSurface(reader.sheetWidth(), reader.sheetHeight());
    // decode() relies on a zeroed sheet and steps by the pitch, which may be more than 4 bytes
    // times the width.
    reader.decode(static_cast<uint8_t*>(sheet->pixels), sheet->pitch, palettes);
    return sheet;
}

// --- queries ------------------------------------------------------------------

bool UnitAsset::isLoaded() const {
    // Adding or removing a path after loading makes the counts differ, and the asset reads as not
    // loaded until the next load.
    return textureArray && textureArray->inCurrentContext() &&
           static_cast<size_t>(textureArray->layers) == assetPaths.size();
}

bool UnitAsset::textureExists(int i) const {
    return textureArray && textureArray->inCurrentContext() && i >= 0 && i < textureArray->layers &&
           static_cast<size_t>(i) < assetPaths.size() && !assetPaths[i].empty();
}

int UnitAsset::getFrameCount(int layer) const {
    if (layer < 0 || layer >= getLayerCount()) return 0;
    return static_cast<int>(frames[layer].size());
}

int UnitAsset::getSpriteCount(int layer) const {
    if (layer < 0 || layer >= getLayerCount()) return 0;
    // An empty list stands for one sprite, the whole layer, where getFrameCount() says 0.
    return std::max(1, static_cast<int>(frames[layer].size()));
}

UnitAsset::Frame UnitAsset::getFrame(int layer, int sprite) const {
    if (layer < 0 || layer >= getLayerCount()) return {};
    const auto& list = frames[layer];
    // The sprite number is ignored here: any number yields the whole layer.
    if (list.empty()) return asset_frames::wholeSheet(getLayerSize(layer));
    if (sprite < 0 || static_cast<size_t>(sprite) >= list.size()) return {};
    return list[sprite];
}

glm::ivec2 UnitAsset::getLayerSize(int layer) const {
    if (!textureArray || layer < 0 || static_cast<size_t>(layer) >= textureArray->layerSizes.size()) return {0, 0};
    return textureArray->layerSizes[layer];
}

glm::ivec2 UnitAsset::getLargestSize() const { return textureArray ? textureArray->largestSize : glm::ivec2(0, 0); }

glm::vec4 UnitAsset::getSpriteRect(int layer, int sprite) const {
    const glm::vec2 largest(getLargestSize());
    if (largest.x <= 0 || largest.y <= 0) return glm::vec4(0.0f);
    const Frame f = getFrame(layer, sprite);
    // Divides by the array's size, not the layer's own, because smaller sheets are padded. With an
    // array 100 wide, x 30 and w 15 give 0.3 and 0.15. A mirrored frame keeps its negative width.
    return glm::vec4(static_cast<float>(f.x) / largest.x, static_cast<float>(f.y) / largest.y,
                     static_cast<float>(f.w) / largest.x, static_cast<float>(f.h) / largest.y);
}

// --- animated assets ----------------------------------------------------------

AnimatedUnitAsset::AnimatedUnitAsset(std::vector<std::string> paths, std::vector<float> durations,
                                     std::vector<float> delays)
    : UnitAsset(std::move(paths)), animDurations(std::move(durations)), replayDelays(assetPaths.size(), 0) {
    // Counts assetPaths because `paths` has been moved from by now. Surplus delays are dropped,
    // and entries without one stay 0.
    const size_t n = std::min(delays.size(), assetPaths.size());
    for (size_t i = 0; i < n; ++i) replayDelays[i] = saturatingCast<int>(delays[i] * 1000.0f);
}

void AnimatedUnitAsset::load() {
    Staged staged = stage();
    // Done on the staged lists, so the asset never shows a half-mirrored state if this throws.
    for (auto& layer : staged.frames) asset_frames::mirrorToEightDirections(layer);
    commit(std::move(staged));
    // Comes after commit() because getNbSteps() reads the committed frames. 40 frames in 8
    // directions make 5 steps, or 0.2 s at 25 steps a second. A list already filled is kept, also
    // on a reload.
    if (animDurations.empty())
        for (size_t i = 0; i < assetPaths.size(); ++i)
            animDurations.push_back(static_cast<float>(getNbSteps(static_cast<int>(i))) / 25.0f);
}

// The first layer decides for the whole asset: exactly one frame there means one direction, and
// anything else, including nothing loaded, means 8.
int AnimatedUnitAsset::getDirectionCount() const { return !frames.empty() && frames[0].size() == 1 ? 1 : 8; }

// The division drops a remainder: 43 frames in 8 directions still make 5 steps.
int AnimatedUnitAsset::getNbSteps(int i) const { return getFrameCount(i) / getDirectionCount(); }

int AnimatedUnitAsset::getFrameDurationMs(int i) const {
    const int steps = getNbSteps(i);
    // Avoids dividing by zero for a layer that is unknown or has fewer frames than directions.
    if (steps == 0) return 0;
    // Seconds become milliseconds per step: 0.2 s over 5 steps gives 40.
    return saturatingCast<int>(getAnimDuration(i) * 1000.0f / static_cast<float>(steps));
}

float AnimatedUnitAsset::getAnimDuration(int i) const {
    if (i >= 0 && static_cast<size_t>(i) < animDurations.size()) return animDurations[i];
    return static_cast<float>(getNbSteps(i)) / 25.0f;
}

int AnimatedUnitAsset::getReplayDelay(int i) const {
    if (i >= 0 && static_cast<size_t>(i) < replayDelays.size()) return replayDelays[i];
    return 0;
}

void AnimatedUnitAsset::checkAnimationIndex(int i, size_t listSize) const {
    // The longest of the three lists sets the limit, so an index can pass while another list is
    // shorter. With no frames, 3 paths and a list of 5, index 4 passes and 5 throws.
    const size_t count = std::max({frames.size(), assetPaths.size(), listSize});
    if (i < 0 || static_cast<size_t>(i) >= count)
        throw std::out_of_range("Animation index out of range: " + std::to_string(i));
}
