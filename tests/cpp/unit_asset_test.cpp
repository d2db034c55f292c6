// Unit assets under a GL context: entry kinds, the texture array's layers and
// texels, mirroring through SLP files, the palette table, transactional
// reloads, stale indices and context changes.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "opengl/texture.h"
#include "tests/cpp/gl_fixture.h"
#include "tests/cpp/scratch_dir.h"
#include "tools/slp_writer.h"
#include "unit/asset_frames.h"
#include "unit/unit_asset.h"
#include "utils/ut.h"

namespace fs = std::filesystem;

namespace {

using F = SpriteFrame;
using slpw::Bytes;
using slpw::operator+;

// Doubles as the destination layout of glGetTexImage in layerTexels, which writes four unsigned
// bytes per texel in RGBA order. The fields must stay four uint8_t in this order, or every
// read-back would be misaligned.
struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
// The casts to int matter: a uint8_t streams as a character, so a failed comparison would print
// unreadable bytes.
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

// ZIRV_SOURCE_PATH as it was, restored on scope exit.
class KeepSourcePath {
public:
    KeepSourcePath() {
        // The value is copied into a string because the pointer from getenv may stop being valid
        // once the variable is changed. `had` keeps a variable that was unset apart from one set
        // to nothing, so that the destructor restores either state exactly.
        if (const char* v = std::getenv("ZIRV_SOURCE_PATH")) old = v, had = true;
    }
    ~KeepSourcePath() {
        if (had)
            setenv("ZIRV_SOURCE_PATH", old.c_str(), 1);
        else
            unsetenv("ZIRV_SOURCE_PATH");
    }
    const std::string& original() const { return old; }

private:
    std::string old;
    bool had = false;
};

// Gives each test a GL context from GLTest and a scratch directory of its own. The helpers write
// PNG, text and SLP files there and return full paths for use in assetPaths; layerTexels and
// maxLevel read the loaded array back from GL.
class UnitAssetTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        scratch = std::make_unique<ScratchDir>("zirv_asset_");
        dir = scratch->path;
    }
    void TearDown() override {
        scratch.reset();
        GLTest::TearDown();
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // A w x h PNG whose pixel (x, y) is (x, y, 7, 255).
    std::string png(const std::string& name, int w, int h) {
        auto s = ut::createSurface(w, h);
        // Coordinates wrap at 256 to fit a byte: in the 1000 pixel wide image of the mip test, x =
        // 300 gives red 44.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ut::setPixel(s, x, y, Color(x % 256, y % 256, 7, 255));
        EXPECT_EQ(IMG_SavePNG(s.get(), path(name).c_str()), 0) << SDL_GetError();
        return path(name);
    }
    std::string text(const std::string& name, const std::string& content) {
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }
    std::string slp(const std::string& name, const std::vector<slpw::Frame>& frames) {
        slpw::writeFile(path(name), slpw::write(frames));
        return path(name);
    }

    // A frame of w x h pixels, every row one fill of palette index `index`.
    static slpw::Frame filled(int w, int h, uint8_t index, int hotspotY = 0) {
        slpw::Frame f;
        f.width = w;
        f.height = h;
        // Integer division, so a width of 3 puts the hotspot at 1. The expected frames below rely
        // on this rounding. With h = 0 the loop adds no rows, leaving an empty frame.
        f.hotspotX = w / 2;
        f.hotspotY = hotspotY;
        for (int y = 0; y < h; ++y) {
            slpw::Row r;
            r.commands = slpw::fill(w, index) + slpw::endOfRow();
            f.rows.push_back(r);
        }
        return f;
    }

    // Level 0 of one layer of the asset's array, as RGBA texels.
    static std::vector<Rgba> layerTexels(const UnitAsset& asset, int layer) {
        const auto& array = asset.getTextureArray();
        const glm::ivec2 size = array->largestSize;
        // GL returns a whole mip level of an array texture, all layers in sequence, so the buffer
        // must hold every layer even though one is wanted. Sizing it for a single layer would let
        // glGetTexImage write past its end.
        std::vector<Rgba> all(static_cast<size_t>(size.x) * size.y * array->layers);
        array->bind();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
        TextureArray::unbind();
        const size_t n = static_cast<size_t>(size.x) * size.y;
        // Cuts out the requested layer. With 64 x 33 layers n is 2112, so layer 1 is the range
        // from 2112 up to, but not including, 4224.
        return {all.begin() + static_cast<ptrdiff_t>(n * layer), all.begin() + static_cast<ptrdiff_t>(n * (layer + 1))};
    }
    static int maxLevel(const UnitAsset& asset) {
        asset.getTextureArray()->bind();
        // Starts at -1, which no expectation uses, so a query that wrote nothing fails the
        // comparison instead of passing as level 0.
        GLint level = -1;
        glGetTexParameteriv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, &level);
        TextureArray::unbind();
        return level;
    }

    std::unique_ptr<ScratchDir> scratch;
    fs::path dir;
};

// Compares the complete message, not a part of it, and fails if f returns normally. Something
// thrown that does not derive from std::exception passes through to the test framework.
void expectError(const std::function<void()>& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

// --- entry kinds ---------------------------------------------------------------

TEST_F(UnitAssetTest, DefaultPlaceholderIsOneBlackFrame) {
    UnitAsset a;
    a.load();
    EXPECT_EQ(a.assetPaths, std::vector<std::string>{""});
    EXPECT_EQ(a.frames, (std::vector<std::vector<F>>{{{0, 0, 20, 30, 10, 30}}}));
    EXPECT_EQ(a.getMaxHotspotY(), 30);
    EXPECT_TRUE(a.isLoaded());
    EXPECT_FALSE(a.textureExists(0));
    EXPECT_EQ(a.getLargestSize(), glm::ivec2(1, 1));
    EXPECT_EQ(maxLevel(a), 0);
    EXPECT_EQ(layerTexels(a, 0), (std::vector<Rgba>{Rgba{0, 0, 0, 255}}));
    // Sprite rectangles are divided by the array's largest size. The sheet here is 1 x 1, so the
    // 20 x 30 frame comes out as 20 and 30, far beyond the usual 0 to 1 range.
    EXPECT_EQ(a.getSpriteRect(0, 0), glm::vec4(0, 0, 20, 30));
}

TEST_F(UnitAssetTest, PlaceholderFillsItsWholeLayerAndOtherLayersArePadded) {
    // Placeholder, a 5 x 3 image and a 64 x 33 image: the placeholder's
    // frame reaches past its 1 x 1 sheet, so its whole layer is its colour;
    // texels outside the 5 x 3 sheet are zero.
    UnitAsset a(Color(255, 0, 0, 255), glm::ivec2(7, 9));
    a.assetPaths = {"", png("small.png", 5, 3), png("img.png", 64, 33)};
    a.load();
    // Frames are x, y, width, height, hotspot x, hotspot y. The default hotspot is the bottom
    // middle with the half rounded down: 7 x 9 gives (3, 9) and 5 x 3 gives (2, 3).
    EXPECT_EQ(a.frames[0], std::vector<F>{F({0, 0, 7, 9, 3, 9})});
    EXPECT_EQ(a.frames[1], std::vector<F>{F({0, 0, 5, 3, 2, 3})});
    EXPECT_EQ(a.frames[2], std::vector<F>{F({0, 0, 64, 33, 32, 33})});
    EXPECT_EQ(a.getLargestSize(), glm::ivec2(64, 33));
    EXPECT_EQ(maxLevel(a), 3);
    EXPECT_EQ(a.getMaxHotspotY(), 33);
    EXPECT_FALSE(a.textureExists(0));
    EXPECT_TRUE(a.textureExists(1));
    EXPECT_TRUE(a.textureExists(2));

    const auto red = layerTexels(a, 0);
    EXPECT_EQ(std::count(red.begin(), red.end(), Rgba{255, 0, 0, 255}), 64 * 33);
    const auto small = layerTexels(a, 1);
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 64; ++x) {
            const Rgba want = x < 5 && y < 3 ? Rgba{uint8_t(x), uint8_t(y), 7, 255} : Rgba{0, 0, 0, 0};
            ASSERT_EQ(small[y * 64 + x], want) << x << ", " << y;
        }
    // Index 32 * 64 + 63 = 2111 is the last texel of the layer, so a wrong row length or a swapped
    // axis would show here.
    EXPECT_EQ(layerTexels(a, 2)[32 * 64 + 63], (Rgba{63, 32, 7, 255}));
    EXPECT_EQ(a.getSpriteRect(1, 0), glm::vec4(0, 0, 5.0f / 64, 3.0f / 33));
}

TEST_F(UnitAssetTest, ImageWithFrameListAndUpperCaseSlpIsAnImage) {
    const std::string img = png("sheet.png", 64, 48);
    // The list mixes a comment line, a comma separated frame and a space separated one; all three
    // forms have to be accepted, giving two frames.
    const std::string list = text("frames.txt", "# two frames\n0,0,32,48,16,44\n32 0 32 48 16 44\n");
    // PNG data under an upper case extension. Only the image path can decode it, so the load
    // succeeds only if `.SLP` is not treated as `.slp`.
    fs::copy_file(img, path("sprite.SLP"));
    // The second and third entries have a list part that names no file and one that names a
    // missing file. Neither is an error: both layers load with an empty frame list.
    UnitAsset a(std::vector<std::string>{img + ":" + list, img + ":", img + ":" + path("missing.txt"), path("sprite.SLP")});
    a.load();
    EXPECT_EQ(a.frames[0], (std::vector<F>{{0, 0, 32, 48, 16, 44}, {32, 0, 32, 48, 16, 44}}));
    EXPECT_TRUE(a.frames[1].empty());
    EXPECT_TRUE(a.frames[2].empty());
    EXPECT_EQ(a.frames[3], std::vector<F>{F({0, 0, 64, 48, 32, 48})});
    // A layer without frames stands for its whole sheet.
    EXPECT_EQ(a.getSpriteCount(1), 1);
    EXPECT_EQ(a.getFrame(1, 0), (F{0, 0, 64, 48, 32, 48}));
    EXPECT_EQ(a.getSpriteRect(1, 3), glm::vec4(0, 0, 1, 1));
    // Frame 1 starts at x = 32 on a 64 wide sheet and is 32 wide, hence 0.5 and 0.5. The two
    // checks after it use the first index past the end, frame 2 of two and layer 4 of four, and
    // expect a zero rectangle.
    EXPECT_EQ(a.getSpriteRect(0, 1), glm::vec4(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(a.getSpriteRect(0, 2), glm::vec4(0.0f));
    EXPECT_EQ(a.getSpriteRect(4, 0), glm::vec4(0.0f));
}

TEST_F(UnitAssetTest, ImagesOfOtherFormatsAreConvertedToRgba) {
    // A 24-bit image and an 8-bit paletted one with a transparent entry.
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 24, SDL_PIXELFORMAT_RGB24);
    // RGB24 is stored as bytes in R, G, B order, so the three writes set the first pixel alone.
    // That is the only texel of this image checked below, and its alpha must come out as 255.
    static_cast<uint8_t*>(rgb->pixels)[0] = 10, static_cast<uint8_t*>(rgb->pixels)[1] = 20,
    static_cast<uint8_t*>(rgb->pixels)[2] = 30;
    ASSERT_EQ(IMG_SavePNG(rgb, path("rgb.png").c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(rgb);
    SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 8, SDL_PIXELFORMAT_INDEX8);
    const SDL_Color colours[2] = {{200, 100, 50, 255}, {1, 2, 3, 0}};
    SDL_SetPaletteColors(indexed->format->palette, colours, 0, 2);
    static_cast<uint8_t*>(indexed->pixels)[0] = 0, static_cast<uint8_t*>(indexed->pixels)[1] = 1;
    ASSERT_EQ(IMG_SavePNG(indexed, path("indexed.png").c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(indexed);

    UnitAsset a(std::vector<std::string>{path("rgb.png"), path("indexed.png")});
    a.load();
    EXPECT_EQ(layerTexels(a, 0)[0], (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(layerTexels(a, 1)[0], (Rgba{200, 100, 50, 255}));
    // Only alpha is compared, which leaves open what colour a fully transparent texel carries.
    EXPECT_EQ(layerTexels(a, 1)[1].a, 0);
}

TEST_F(UnitAssetTest, MoreLayersThanTheContextAllowsAreRefused) {
    const int most = getInt(GL_MAX_ARRAY_TEXTURE_LAYERS);
    UnitAsset a(std::vector<std::string>(static_cast<size_t>(most) + 1, ""));
    EXPECT_THROW(a.load(), std::runtime_error);
    EXPECT_FALSE(a.getTextureArray());
    // The same asset is cut to exactly the limit and must now load, which shows that the limit is
    // inclusive and that the refused attempt did no lasting harm. Placeholder layers keep the
    // array small at 1 x 1 texels each.
    a.assetPaths.resize(most);
    a.load();
    EXPECT_TRUE(a.isLoaded());
}

TEST_F(UnitAssetTest, MipLevelsByLargestSide) {
    // The top level is the floor of log2 of the longer side, capped at 3: side 5 gives 2, while
    // side 1000 would give 9 and is cut to 3.
    for (auto [w, h, top] : {std::tuple{1, 1, 0}, {5, 3, 2}, {1000, 10, 3}}) {
        UnitAsset a(png("i.png", w, h));
        a.load();
        EXPECT_EQ(maxLevel(a), top) << w << " x " << h;
    }
}

TEST_F(UnitAssetTest, SlpLayerUsesTheChosenPalette) {
    // A reference to the shared table, taken before load() fills it. A copy made here could still
    // be empty when it is indexed below.
    const auto& palettes = UnitAsset::slpPalettes();
    UnitAsset a(slp("u.slp", {filled(3, 2, 9, 5), [] {
                                  auto f = filled(2, 1, 200, 12);
                                  f.properties = 0x40000;
                                  return f;
                              }()}));
    a.load();
    ASSERT_EQ(palettes.size(), 7u);
    // An SLP's frames are stacked downwards in one sheet: the first is 2 high, so the second
    // starts at y = 2. The sheet is therefore 3 x 3.
    EXPECT_EQ(a.frames[0], (std::vector<F>{{0, 0, 3, 2, 1, 5}, {0, 2, 2, 1, 1, 12}}));
    EXPECT_EQ(a.getMaxHotspotY(), 12);
    const SDL_Color c0 = palettes[0]->colors[9], c4 = palettes[4]->colors[200];
    const auto texels = layerTexels(a, 0);
    // Texel 5 is the last pixel of the first frame, coloured from palette 0. Texel 7 belongs to
    // the second frame, whose properties select palette 4. Texel 8 lies to the right of that 2
    // wide frame and stays zero.
    EXPECT_EQ(texels[1 * 3 + 2], (Rgba{c0.r, c0.g, c0.b, 255}));
    EXPECT_EQ(texels[2 * 3 + 1], (Rgba{c4.r, c4.g, c4.b, 255}));
    EXPECT_EQ(texels[2 * 3 + 2], (Rgba{0, 0, 0, 0}));
}

// --- palette table -------------------------------------------------------------

TEST_F(UnitAssetTest, PalettesAreReadOnceAndAnUnsetRootIsRetried) {
    KeepSourcePath keep;
    auto& palettes = UnitAsset::slpPalettes();
    // The table is shared by the whole process and an earlier test may have filled it, so it is
    // emptied to force a real read.
    palettes.clear();
    const std::string file = slp("u.slp", {filled(2, 2, 1)});

    unsetenv("ZIRV_SOURCE_PATH");
    try {
        UnitAsset(file).load();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // rfind with position 0 is a prefix test: the message may go on after these words.
        EXPECT_EQ(std::string(e.what()).rfind("The environment variable ZIRV_SOURCE_PATH is not set", 0), 0u) << e.what();
    }
    // The failed attempt must leave nothing behind, because a table that already has entries is
    // not filled again.
    EXPECT_TRUE(palettes.empty());

    setenv("ZIRV_SOURCE_PATH", keep.original().c_str(), 1);
    UnitAsset(file).load();
    ASSERT_EQ(palettes.size(), 7u);
    const auto first = palettes[0];

    // A second asset reads no palette file: the root no longer holds any.
    setenv("ZIRV_SOURCE_PATH", dir.c_str(), 1);
    UnitAsset second(file);
    second.load();
    EXPECT_TRUE(second.isLoaded());
    // The entries are compared as pointers, so even an identical palette read a second time would
    // fail.
    EXPECT_EQ(palettes[0], first);
}

TEST_F(UnitAssetTest, PartialPaletteFillStaysAndNamesTheMissingPalette) {
    KeepSourcePath keep;
    auto& palettes = UnitAsset::slpPalettes();
    palettes.clear();
    fs::create_directories(dir / "res/palettes");
    for (const char* name : {"Standard_Graphics.pal", "1_Cliff.pal", "2_OakTree.pal"})
        fs::copy_file(fs::path(keep.original()) / "res/palettes" / name, dir / "res/palettes" / name);
    setenv("ZIRV_SOURCE_PATH", dir.c_str(), 1);

    auto frame = filled(1, 1, 1);
    frame.properties = 0x40000;
    const std::string file = slp("u.slp", {frame});
    // The fill stops at the fourth palette, which was not copied. The second load finds a table
    // that is not empty, skips reading, and fails on the frame's own palette, index 4 of only
    // three entries.
    EXPECT_ANY_THROW(UnitAsset(file).load());
    EXPECT_EQ(palettes.size(), 3u);
    expectError([&] { UnitAsset(file).load(); },
                "Error when processing SLP: " + file + " \nCouldn't read palette 262144");
    palettes.clear();  // for later tests of this process
}

// --- failures change nothing -------------------------------------------------------

TEST_F(UnitAssetTest, FailedReloadKeepsFramesArrayAndHotspot) {
    UnitAsset a(std::vector<std::string>{png("a.png", 4, 6), png("b.png", 8, 2)});
    a.load();
    const auto frames = a.frames;
    const auto array = a.getTextureArray();

    const std::string empty = slp("none.slp", {});
    // Each case fails at a different stage. The second has a readable 40 high image before the
    // missing file, and the last a hotspot of 90, so a maximum hotspot stored too early would
    // replace the expected 6. A case without a message checks only the exception type.
    const struct {
        std::vector<std::string> paths;
        std::string message;
    } failures[] = {
        {{path("missing.png")}, ""},
        {{png("c.png", 3, 40), path("missing.slp")}, "Error loading SLP file " + path("missing.slp")},
        {{empty}, "Unit asset has no pixels to load: " + empty},
        {{slp("bad.slp", {[] {
              auto f = filled(1, 1, 1, 90);
              f.properties = 7;
              return f;
          }()})},
         "Error when processing SLP palette: raw 32-bits values not supported yet"},
    };
    for (const auto& f : failures) {
        a.assetPaths = f.paths;
        try {
            a.load();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            if (!f.message.empty()) {
                EXPECT_EQ(std::string(e.what()), f.message);
            }
        }
        EXPECT_EQ(a.frames, frames);
        EXPECT_EQ(a.getTextureArray(), array);
        EXPECT_EQ(a.getMaxHotspotY(), 6);
    }
}

TEST_F(UnitAssetTest, ReloadKeepsTheOldArrayAliveForItsHolders) {
    UnitAsset a(png("a.png", 4, 6));
    a.load();
    const auto first = a.frames;
    std::shared_ptr<TextureArray> held = a.getTextureArray();
    a.load();
    EXPECT_EQ(a.frames, first);
    // The old array is still held while the new one is created, so the two cannot share an address
    // and the pointers must differ.
    EXPECT_NE(a.getTextureArray(), held);
    EXPECT_TRUE(glIsTexture(held->id));
    EXPECT_EQ(held->layerSizes, a.getTextureArray()->layerSizes);
}

TEST_F(UnitAssetTest, FilesAreReadBeforeTheContextIsRequired) {
    const std::string image = png("a.png", 2, 2);
    HiddenContext hidden;
    // With no context available, the file error still comes first. Were the context checked before
    // reading, this call would report the context message instead.
    expectError([&] { UnitAsset(path("missing.slp")).load(); }, "Error loading SLP file " + path("missing.slp"));
    UnitAsset a(image);
    expectError([&] { a.load(); },
                "Trying to access OpenGL functions without having a valid gl context. Please create a Window.");
    EXPECT_TRUE(a.frames.empty());
}

TEST_F(UnitAssetTest, SheetLargerThanATextureIsRefusedBeforeDecoding) {
    const std::string file = slp("wide.slp", {filled(0, 0, 0), [] {
                                                  slpw::Frame f;
                                                  // 1 << 20 is 1048576. The frame has no rows, so the
                                                  // file stays tiny while its header claims a huge
                                                  // sheet, and the refusal has to come from the sizes
                                                  // alone.
                                                  f.width = 1 << 20;
                                                  return f;
                                              }()});
    const int side = getInt(GL_MAX_TEXTURE_SIZE);
    expectError([&] { UnitAsset(file).load(); }, "Error loading SLP file " + file + ": the sheet of 1048576 x 0 pixels is larger than the largest texture side " + std::to_string(side));
}

// --- stale indices and ended contexts ------------------------------------------------

TEST_F(UnitAssetTest, ShortenedPathsAndOtherIndicesAreChecked) {
    UnitAsset a(std::vector<std::string>{png("a.png", 4, 6), png("b.png", 8, 2)});
    a.load();
    a.assetPaths.resize(1);
    EXPECT_FALSE(a.isLoaded());
    EXPECT_TRUE(a.textureExists(0));
    EXPECT_FALSE(a.textureExists(1));
    EXPECT_FALSE(a.textureExists(-1));
    a.assetPaths.push_back("x");
    // isLoaded compares the number of paths with the number of layers, not the names: two paths
    // match the two layers again, although "x" was never loaded.
    EXPECT_TRUE(a.isLoaded());
    a.assetPaths.push_back("y");
    EXPECT_FALSE(a.isLoaded());
}

TEST_F(UnitAssetTest, AssetOfAnEndedContextReloadsUnderTheNewOne) {
    UnitAsset a(png("a.png", 4, 6));
    a.load();
    ASSERT_TRUE(a.isLoaded());
    remakeContext();
    // The array object still exists but belongs to the ended context, so its texture no longer
    // counts. Only another load() makes the asset usable.
    EXPECT_FALSE(a.isLoaded());
    EXPECT_FALSE(a.textureExists(0));
    a.load();
    EXPECT_TRUE(a.isLoaded());
    EXPECT_TRUE(a.textureExists(0));
}

// --- animated assets -----------------------------------------------------------------

TEST_F(UnitAssetTest, AnimatedLayersMirrorFiveDirectionsIntoEight) {
    // Layer 0: ten frames of widths 1..10 (hotspot y 50 on the last, lost by
    // the mirroring but counted); layer 1: seven; layer 2: three; layer 3: one image.
    auto frames = [](int n) {
        std::vector<slpw::Frame> fs;
        for (int i = 0; i < n; ++i) fs.push_back(filled(i + 1, 2, 1, i == 9 ? 50 : i));
        return fs;
    };
    AnimatedUnitAsset a({slp("ten.slp", frames(10)), slp("seven.slp", frames(7)), slp("three.slp", frames(3)),
                         png("one.png", 3, 3)},
                        {}, {0.5f, 1.25f, 3.0f, 0.0f, 9.0f});
    a.load();
    // Ten frames over five stored directions make 2 steps, and eight directions of 2 steps make 16
    // frames.
    ASSERT_EQ(a.frames[0].size(), 16u);
    std::vector<F> stored(a.frames[0].begin(), a.frames[0].begin() + 10);
    for (int k = 0; k < 2; ++k) {
        // Blocks are 2 frames long here. Block 5 mirrors block 3 (frames 6 and 7), block 6 mirrors
        // block 2 (4 and 5), and block 7 mirrors block 1 (2 and 3).
        EXPECT_EQ(a.frames[0][10 + k], asset_frames::mirror(stored[6 + k]));
        EXPECT_EQ(a.frames[0][12 + k], asset_frames::mirror(stored[4 + k]));
        EXPECT_EQ(a.frames[0][14 + k], asset_frames::mirror(stored[2 + k]));
    }
    // A mirrored frame starts at the right edge and has a negative width: width 3 moves x by 3 and
    // becomes -3, and the hotspot moves from 1 to 3 - 1 = 2.
    EXPECT_EQ(a.frames[0][14], (F{stored[2].x + 3, stored[2].y, -3, 2, 2, 2}));
    // Seven frames give one whole step, so two are left over and dropped. Three frames do not fill
    // a single step, so that layer ends up with none.
    EXPECT_EQ(a.frames[1].size(), 8u);
    EXPECT_TRUE(a.frames[2].empty());
    EXPECT_EQ(a.frames[3].size(), 1u);
    EXPECT_EQ(a.getMaxHotspotY(), 50);

    EXPECT_EQ(a.getDirectionCount(), 8);
    EXPECT_EQ(a.getNbSteps(0), 2);
    EXPECT_EQ(a.getNbSteps(1), 1);
    EXPECT_EQ(a.getNbSteps(2), 0);
    EXPECT_EQ(a.getSpriteCount(2), 1);
    // Durations not given are steps / 25 seconds: 2 steps last 0.08 s, which is 40 ms per frame. A
    // layer with no steps gets 0.
    EXPECT_EQ(a.animDurations, (std::vector<float>{2.0f / 25, 1.0f / 25, 0.0f, 0.0f}));
    EXPECT_EQ(a.getFrameDurationMs(0), 40);
    EXPECT_EQ(a.getFrameDurationMs(2), 0);
    // Delays are given in seconds and kept in milliseconds. The fifth value has no layer and is
    // dropped.
    EXPECT_EQ(a.replayDelays, (std::vector<int>{500, 1250, 3000, 0}));

    // Loading again gives the same frames; given durations are kept.
    const auto firstFrames = a.frames;
    a.animDurations = {1.0f};
    a.load();
    EXPECT_EQ(a.frames, firstFrames);
    EXPECT_EQ(a.animDurations, std::vector<float>{1.0f});
    // The given list covers layer 0 only, so layer 1 falls back to the duration computed from its
    // single step.
    EXPECT_EQ(a.getAnimDuration(1), 1.0f / 25);
}

TEST_F(UnitAssetTest, DemoSpritesLoad) {
    // The generator's files, as the demo uses them.
    ASSERT_EQ(std::system(("\"" + std::string(MAKE_SPRITES) + "\" \"" + dir.string() + "\"").c_str()), 0);
    AnimatedUnitAsset walker({path("walker.slp")}, {}, {});
    walker.load();
    EXPECT_EQ(walker.getNbSteps(0), 8);
    // 8 steps in each of 8 directions, mirrored blocks included.
    EXPECT_EQ(walker.frames[0].size(), 64u);
    UnitAsset buildings(std::vector<std::string>{path("house.slp"), path("tree.slp")});
    buildings.load();
    EXPECT_TRUE(buildings.isLoaded());
    EXPECT_EQ(buildings.getFrameCount(1), 1);
}

}  // namespace
