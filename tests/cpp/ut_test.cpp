/*
 * Runs the helpers of ut for text files, source paths, palettes, surfaces, pixels and images on
 * small inputs and compares the results byte by byte or colour by colour. Tests that need files
 * write them into a directory of their own and pass the path on; others read palettes from the
 * source tree, for which ZIRV_SOURCE_PATH must be set. The tests that change this variable put it
 * back, since later ones in the same process depend on it. Where an error text is compared with
 * SDL_GetError, no other SDL call may come between the failure and the comparison.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/cpp/log_capture.h"
#include "tests/cpp/scratch_dir.h"
#include "utils/color.h"
#include "utils/ut.h"

namespace fs = std::filesystem;

// The channels are bytes, which a stream would print as characters, hence the casts to int.
// GoogleTest finds this function through the type of its argument, so it stands outside the
// unnamed namespace.
void PrintTo(const Color& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace {

// A fresh directory per test for the files the test writes.
class UtFiles : public ::testing::Test {
protected:
    void SetUp() override {
        scratch = std::make_unique<ScratchDir>("zirv_ut_");
        dir = scratch->path;
    }
    void TearDown() override { scratch.reset(); }

    // Binary mode keeps line ends and zero bytes exactly as given. The stream is a temporary that
    // closes at the end of its statement, so the file is complete before the path is returned.
    std::string write(const std::string& name, const std::string& content) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::unique_ptr<ScratchDir> scratch;
    fs::path dir;
};

// Palette entries read as Colors: both are four bytes r, g, b, a.
std::vector<Color> colorsOf(const std::shared_ptr<SDL_Palette>& palette) {
    std::vector<Color> colors;
    for (int i = 0; i < palette->ncolors; ++i) {
        const SDL_Color& c = palette->colors[i];
        colors.emplace_back(c.r, c.g, c.b, c.a);
    }
    return colors;
}

// Puts an environment variable back at the end of the scope, also when a failed assertion leaves
// the test early. The value is copied, because a later setenv may invalidate the pointer from
// getenv, and had tells an unset variable from an empty one. The name is kept as a pointer and
// must outlive the object, as a literal does.
class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : name(name) {
        if (const char* v = std::getenv(name)) old = v, had = true;
    }
    ~ScopedEnv() {
        if (had) setenv(name, old.c_str(), 1);
        else unsetenv(name);
    }

private:
    const char* name;
    std::string old;
    bool had = false;
};

}  // namespace

// --- readFile ------------------------------------------------------------------

struct ReadCase {
    // Becomes part of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* name;
    std::string content;
    std::string expected;
};

// Without this, GoogleTest would show a failing parameter as the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadFileTest : public UtFiles, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadFileTest, ReadsWholeTextUpToFirstZeroByte) {
    EXPECT_EQ(ut::readFile(write("f.txt", GetParam().content)), GetParam().expected);
}

// The strings with a zero byte are built with an explicit length, since the constructor from a
// literal alone would stop at that byte. The 7 bytes abc, zero, def must then read back as abc.
INSTANTIATE_TEST_SUITE_P(Contents, ReadFileTest,
    ::testing::Values(
        ReadCase{"Empty", "", ""},
        ReadCase{"Text", "#version 330\nvoid main() {}\r\n", "#version 330\nvoid main() {}\r\n"},
        ReadCase{"ZeroByte", std::string("abc\0def", 7), "abc"},
        ReadCase{"LeadingZero", std::string("\0abc", 4), ""},
        ReadCase{"Large", std::string(1 << 20, 'x'), std::string(1 << 20, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UtFiles, ReadFileOfMissingFileThrowsSdlErrorText) {
    try {
        ut::readFile((dir / "missing.txt").string());
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        // Checked first because two empty texts would also pass the comparison below.
        EXPECT_STRNE(e.what(), "");
        EXPECT_STREQ(e.what(), SDL_GetError());
    }
}

// --- sourcePath ----------------------------------------------------------------

TEST(SourcePath, JoinsRootAndRelativePath) {
    // Declared before the first setenv, so that it saves the value from outside the test.
    ScopedEnv keep("ZIRV_SOURCE_PATH");
    setenv("ZIRV_SOURCE_PATH", "/some/root", 1);
    EXPECT_EQ(ut::sourcePath("shaders/a.vert"), "/some/root/shaders/a.vert");
    setenv("ZIRV_SOURCE_PATH", "/some/root/", 1);
    EXPECT_EQ(ut::sourcePath("shaders/a.vert"), "/some/root/shaders/a.vert");
}

// An empty variable must fail like an unset one; otherwise the path would silently start at the
// root of the file system.
TEST(SourcePath, UnsetOrEmptyVariableIsNamedInError) {
    ScopedEnv keep("ZIRV_SOURCE_PATH");
    for (bool empty : {false, true}) {
        if (empty) setenv("ZIRV_SOURCE_PATH", "", 1);
        else unsetenv("ZIRV_SOURCE_PATH");
        try {
            ut::sourcePath("res/palettes/x.pal");
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("ZIRV_SOURCE_PATH"), std::string::npos) << e.what();
        }
    }
}

// --- loadPalette ---------------------------------------------------------------

struct PaletteCase {
    const char* name;
    std::string content;
    std::vector<Color> expected;
};

void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.name; }

class LoadPaletteTest : public UtFiles, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(LoadPaletteTest, ReadsColours) {
    auto palette = ut::loadPalette(write("p.pal", GetParam().content));
    ASSERT_TRUE(palette);
    EXPECT_EQ(colorsOf(palette), GetParam().expected);
}

// Channels keep their low eight bits: 256 gives 0, -1 gives 255 and 257 gives 1. Reading a line
// stops at the first word that is not a number, so in "5 q 6" the 6 is lost and the colour is 5,
// 0, 0. Missing lines and numbers read as zero, and alpha is 255 throughout.
INSTANTIATE_TEST_SUITE_P(Contents, LoadPaletteTest,
    ::testing::Values(
        PaletteCase{"Standard", "JASC-PAL\n0100\n2\n10 20 30\n0 0 0\n", {{10, 20, 30, 255}, {0, 0, 0, 255}}},
        PaletteCase{"HeaderNotChecked", "whatever\nnot a version\n1\n1 2 3\n", {{1, 2, 3, 255}}},
        PaletteCase{"CarriageReturns", "JASC-PAL\r\n0100\r\n2\r\n10 20 30\r\n4 5 6\r\n", {{10, 20, 30, 255}, {4, 5, 6, 255}}},
        PaletteCase{"LowEightBits", "JASC-PAL\n0100\n2\n256 0 0\n-1 257 511\n", {{0, 0, 0, 255}, {255, 1, 255, 255}}},
        PaletteCase{"BlanksAndTrailingText", "JASC-PAL\n0100\n  1 colour\n\t7   8\t9 extra 100\n", {{7, 8, 9, 255}}},
        PaletteCase{"LinesAfterCountIgnored", "JASC-PAL\n0100\n1\n1 1 1\n2 2 2\n", {{1, 1, 1, 255}}},
        PaletteCase{"MissingLinesReadAsZero", "JASC-PAL\n0100\n3\n9 9 9\n", {{9, 9, 9, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}}},
        PaletteCase{"MissingNumbersReadAsZero", "JASC-PAL\n0100\n3\n7\n8 9\n\n", {{7, 0, 0, 255}, {8, 9, 0, 255}, {0, 0, 0, 255}}},
        PaletteCase{"MalformedNumbers", "JASC-PAL\n0100\n2\nx y z\n5 q 6\n", {{0, 0, 0, 255}, {5, 0, 0, 255}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing file ends up the same way as one without a third line: there is no count to convert.
// These exceptions derive from std::logic_error, so a handler for std::runtime_error, as used for
// the other palette errors, does not catch them.
TEST_F(UtFiles, LoadPaletteWithoutCountRaisesConversionErrors) {
    EXPECT_THROW(ut::loadPalette((dir / "missing.pal").string()), std::invalid_argument);
    EXPECT_THROW(ut::loadPalette(write("short.pal", "JASC-PAL\n0100\n")), std::invalid_argument);
    EXPECT_THROW(ut::loadPalette(write("word.pal", "JASC-PAL\n0100\nmany\n1 2 3\n")), std::invalid_argument);
    EXPECT_THROW(ut::loadPalette(write("huge.pal", "JASC-PAL\n0100\n99999999999\n")), std::out_of_range);
}

TEST_F(UtFiles, LoadPaletteWithCountBelowOneNamesTheFile) {
    for (const char* count : {"0", "-5"}) {
        std::string path = write(std::string("count") + count + ".pal", std::string("JASC-PAL\n0100\n") + count + "\n1 2 3\n");
        try {
            ut::loadPalette(path);
            FAIL() << "no exception for count " << count;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

// A count is read only from a third line, and only as many colours as the
// rest of the file can hold (each takes at least its line end) are allocated.
TEST_F(UtFiles, LoadPaletteRefusesCountsTheFileCannotHold) {
    const std::string noCount = ut::sourcePath("tests/data/repro/no-count.pal");
    const std::string hugeCount = ut::sourcePath("tests/data/repro/huge-count.pal");
    EXPECT_THROW(ut::loadPalette(noCount), std::invalid_argument);
    // The text ends right after the count, which leaves no bytes for its 3 colours.
    EXPECT_THROW(ut::loadPalette(write("count-without-colours.pal", "JASC-PAL\n0100\n3")), std::runtime_error);
    try {
        ut::loadPalette(hugeCount);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Palette " + hugeCount +
                                             " has a count of 200000000 colours that its 6 bytes of colour lines cannot hold");
    }
    // As many colours as bytes left: held (empty lines read as black); one more is refused.
    EXPECT_EQ(colorsOf(ut::loadPalette(write("held.pal", "JASC-PAL\n0100\n3\n\n\n1\n"))),
              (std::vector<Color>{{0, 0, 0, 255}, {0, 0, 0, 255}, {1, 0, 0, 255}}));
    EXPECT_THROW(ut::loadPalette(write("one-more.pal", "JASC-PAL\n0100\n5\n\n\n1\n")), std::runtime_error);
    // The engine still reads its own palettes afterwards.
    EXPECT_EQ(ut::loadPalette(ut::sourcePath("res/palettes/Standard_Graphics.pal"))->ncolors, 256);
}

class ShippedPalette : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedPalette, LoadsWith256OpaqueColours) {
    auto palette = ut::loadPalette(ut::sourcePath(std::string("res/palettes/") + GetParam()));
    ASSERT_TRUE(palette);
    ASSERT_EQ(palette->ncolors, 256);
    for (const Color& c : colorsOf(palette)) EXPECT_EQ(c.a, 255);
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedPalette,
    ::testing::Values("Standard_Graphics.pal", "1_Cliff.pal", "2_OakTree.pal", "3_PalmTree.pal",
                      "4_PineTree.pal", "5_SnowPineTree.pal", "6_FireEffects.pal"),
    [](const auto& info) {
        // The dot is not allowed in a test name, so 1_Cliff.pal becomes 1_Cliff.
        std::string name = info.param;
        return name.substr(0, name.find('.'));
    });

// --- createSurface and setPixel --------------------------------------------------

TEST(CreateSurface, IsBlankRedFirst32BitSurface) {
    auto surface = ut::createSurface(3, 2);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->w, 3);
    EXPECT_EQ(surface->h, 2);
    EXPECT_EQ(surface->format->BitsPerPixel, 32);
    // On a little-endian machine these masks put red in the first byte of a pixel and alpha in the
    // last, the order in which SetPixel below expects its bytes.
    EXPECT_EQ(surface->format->Rmask, 0x000000FFu);
    EXPECT_EQ(surface->format->Gmask, 0x0000FF00u);
    EXPECT_EQ(surface->format->Bmask, 0x00FF0000u);
    EXPECT_EQ(surface->format->Amask, 0xFF000000u);
    const auto* bytes = static_cast<const Uint8*>(surface->pixels);
    // The loop runs over the pitch and not the width, so any padding at the end of a row is
    // checked as well.
    for (int i = 0; i < surface->pitch * surface->h; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(CreateSurface, FailureThrowsSdlError) {
    EXPECT_THROW(ut::createSurface(-1, 1), std::runtime_error);
}

TEST(SetPixel, WritesColourBytesInMemoryOrder) {
    auto surface = ut::createSurface(4, 3);
    ut::setPixel(surface, 0, 0, Color(255, 0, 0, 255));
    ut::setPixel(surface, 3, 2, Color(1, 2, 3, 4));
    const auto* bytes = static_cast<const Uint8*>(surface->pixels);
    // The second pixel must still be zero, which shows that a write covers just its own four
    // bytes.
    EXPECT_EQ(std::vector<Uint8>(bytes, bytes + 8), (std::vector<Uint8>{255, 0, 0, 255, 0, 0, 0, 0}));
    // Rows are pitch bytes apart, so pixel (3, 2) starts at 2 * pitch + 3 * 4.
    const Uint8* last = bytes + 2 * surface->pitch + 3 * 4;
    EXPECT_EQ(std::vector<Uint8>(last, last + 4), (std::vector<Uint8>{1, 2, 3, 4}));
}

TEST(SetPixel, OutsidePointIsLoggedAndNothingWritten) {
    auto surface = ut::createSurface(4, 3);
    const auto* bytes = static_cast<const Uint8*>(surface->pixels);
    // A copy, because bytes looks at the live pixels and would change along with them.
    const std::vector<Uint8> before(bytes, bytes + surface->pitch * surface->h);
    LogCapture log;
    // One step past each side of the 4 x 3 surface: the right, bottom, left and top.
    const int points[][2] = {{4, 0}, {0, 3}, {-1, 0}, {0, -1}};
    for (const auto& p : points) ut::setPixel(surface, p[0], p[1], Color(9, 9, 9, 9));
    EXPECT_EQ(std::vector<Uint8>(bytes, bytes + before.size()), before);
    ASSERT_EQ(log.lines.size(), 4u);
    for (const auto& [category, message] : log.lines) {
        EXPECT_EQ(category, SDL_LOG_CATEGORY_APPLICATION);
        EXPECT_EQ(message, "Trying to set a pixel outside of the surface");
    }
}

class SetPixelDepth : public ::testing::TestWithParam<Uint32> {};

// Two pixels share a row filled with 0xAB, so a write that is wider than the format shows up in
// the second one. White is used because it reads back as 255 even from the 5 and 6 bit channels of
// RGB565.
TEST_P(SetPixelDepth, WritesOnlyThePixelsOwnBytes) {
    auto surface = ut::SDL_make_shared(SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 0, GetParam()));
    ASSERT_TRUE(surface) << SDL_GetError();
    // An 8-bit surface stores palette indexes, so the palette needs an entry for white that the
    // colour can be matched to.
    if (surface->format->palette) {
        SDL_Color entries[2] = {{0, 0, 0, 255}, {255, 255, 255, 255}};
        SDL_SetPaletteColors(surface->format->palette, entries, 0, 2);
    }
    auto* bytes = static_cast<Uint8*>(surface->pixels);
    std::memset(bytes, 0xAB, surface->pitch);
    const int bpp = surface->format->BytesPerPixel;

    ut::setPixel(surface, 0, 0, Color(255, 255, 255, 255));
    for (int i = bpp; i < 2 * bpp; ++i) EXPECT_EQ(bytes[i], 0xAB) << "byte " << i << " of the next pixel";
    Uint8 r, g, b;
    Uint32 value = 0;
    // Only as many bytes as the format has are copied; the rest of value stays zero. This serves
    // pixels of 1, 2, 3 and 4 bytes alike.
    std::memcpy(&value, bytes, bpp);
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
}

INSTANTIATE_TEST_SUITE_P(Formats, SetPixelDepth,
    ::testing::Values(SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_RGBA32),
    [](const auto& info) {
        // RGBA32 is an alias that depends on the byte order, so its test carries the name of the
        // format behind it, ABGR8888 on a little-endian machine.
        std::string name = SDL_GetPixelFormatName(info.param);
        return name.substr(std::string("SDL_PIXELFORMAT_").size());
    });

// --- loadImage -------------------------------------------------------------------

TEST_F(UtFiles, LoadImageReadsPngWrittenBack) {
    auto source = ut::createSurface(3, 2);
    // The third colour is fully transparent but must keep its blue, so neither saving nor loading
    // may drop or scale colours by alpha.
    const Color colours[] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {10, 20, 30, 40}};
    // Pixels are numbered along the rows of width 3, so the fourth colour lands on (0, 1) and the
    // second row is covered too.
    for (int i = 0; i < 4; ++i) ut::setPixel(source, i % 3, i / 3, colours[i]);
    std::string path = (dir / "image.png").string();
    ASSERT_EQ(IMG_SavePNG(source.get(), path.c_str()), 0) << SDL_GetError();

    auto image = ut::loadImage(path);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->w, 3);
    ASSERT_EQ(image->h, 2);
    for (int i = 0; i < 4; ++i) {
        const auto* row = static_cast<const Uint8*>(image->pixels) + (i / 3) * image->pitch;
        Uint32 value = 0;
        // The loaded image may have another pixel layout than the one saved, so each value is
        // decoded through the image's own format and not compared as raw bytes.
        std::memcpy(&value, row + (i % 3) * image->format->BytesPerPixel, image->format->BytesPerPixel);
        Uint8 r, g, b, a;
        SDL_GetRGBA(value, image->format, &r, &g, &b, &a);
        EXPECT_EQ(Color(r, g, b, a), colours[i]) << "pixel " << i;
    }
}

TEST_F(UtFiles, LoadImageFailuresThrowSdlErrorText) {
    for (const std::string& path : {(dir / "missing.png").string(), write("text.png", "not an image")}) {
        try {
            ut::loadImage(path);
            FAIL() << "no exception for " << path;
        } catch (const std::runtime_error& e) {
            EXPECT_STRNE(e.what(), "");
            EXPECT_STREQ(e.what(), SDL_GetError());
        }
    }
}

// --- SDL_make_shared -------------------------------------------------------------

TEST(SdlMakeShared, WrapsNullAndFreesOnLastOwner) {
    // The casts choose between the overloads for surfaces and palettes, which a bare nullptr would
    // leave ambiguous.
    EXPECT_FALSE(ut::SDL_make_shared(static_cast<SDL_Surface*>(nullptr)));
    EXPECT_FALSE(ut::SDL_make_shared(static_cast<SDL_Palette*>(nullptr)));

    SDL_Surface* raw = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(raw);
    auto owner = ut::SDL_make_shared(raw);
    // SDL counts references on surfaces: one more owner than ours shows our release.
    ++raw->refcount;
    owner.reset();
    EXPECT_EQ(raw->refcount, 1);
    SDL_FreeSurface(raw);
}
