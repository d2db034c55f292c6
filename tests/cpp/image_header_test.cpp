/*
 * Checks that image files are accepted or refused from their first bytes and their length, before
 * any pixel is decoded. Small builders assemble PNG and BMP headers field by field, and a table
 * pairs such bytes with the expected size or a piece of the refusal's text. The later tests go
 * through ut::loadImage with stored files, with images saved into a temporary directory, and with
 * streams over cut or damaged copies of them. Refusals arrive as std::runtime_error throughout,
 * and the texts are compared, so rewording a message means changing the table too.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "utils/color.h"
#include "utils/image_header.h"
#include "utils/ut.h"

namespace {

using Bytes = std::string;

// Highest byte first, as PNG stores its numbers: 13 becomes 00 00 00 0D.
void putBE32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b += char(v >> s);
}
// Lowest byte first, as BMP stores its numbers: 54 becomes 36 00 00 00.
void putLE32(Bytes& b, uint32_t v) {
    for (int s = 0; s < 32; s += 8) b += char(v >> s);
}
void putLE16(Bytes& b, uint16_t v) {
    b += char(v);
    b += char(v >> 8);
}
// Grows but never cuts, so a size below the bytes already written has no effect.
Bytes padded(Bytes b, size_t size) {
    if (b.size() < size) b.resize(size, '\0');
    return b;
}

// A PNG signature and IHDR chunk (the CRC is not checked), padded to `size` bytes.
Bytes png(uint32_t w, uint32_t h, int depth = 8, int colourType = 6, size_t size = 100, int interlace = 0) {
    Bytes b("\x89PNG\r\n\x1a\n", 8);
    // Length of the IHDR data: two sides of four bytes and five single bytes. With the signature,
    // the chunk's length, name and CRC the header comes to 33 bytes.
    putBE32(b, 13);
    b += "IHDR";
    putBE32(b, w);
    putBE32(b, h);
    b += char(depth);
    b += char(colourType);
    // The compression and filter methods, for which PNG defines just the value 0.
    b += '\0';
    b += '\0';
    b += char(interlace);
    putBE32(b, 0);
    return padded(b, size);
}

// A BMP file header and info header (40 bytes, or 12 for the core header),
// pixel data at byte 54 (26), padded to `size` bytes.
Bytes bmp(int32_t w, int32_t h, int bpp = 24, uint32_t compression = 0, size_t size = 0, uint32_t headerSize = 40) {
    Bytes b("BM");
    const uint32_t offset = 14 + headerSize;
    // Rows are rounded up to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, 12 bytes. Two rows after the 54 header bytes make a file of 78. A negative height
    // marks rows stored from the top and counts by its magnitude; 64 bits keep the negation of
    // INT32_MIN defined.
    const size_t whole = size ? size : offset + size_t((int64_t(w) * bpp + 31) / 32 * 4) * size_t(h < 0 ? -int64_t(h) : h);
    putLE32(b, uint32_t(whole));
    putLE32(b, 0);
    putLE32(b, offset);
    putLE32(b, headerSize);
    // The core header holds its sides in 16 bits and has no compression field, so `compression` is
    // ignored here.
    if (headerSize == 12) {
        putLE16(b, uint16_t(w));
        putLE16(b, uint16_t(h));
        putLE16(b, 1);
        putLE16(b, uint16_t(bpp));
    } else {
        putLE32(b, uint32_t(w));
        putLE32(b, uint32_t(h));
        putLE16(b, 1);
        putLE16(b, uint16_t(bpp));
        putLE32(b, compression);
        // 34 bytes are written so far; zeros fill the header's remaining fields up to the pixel
        // data, 20 bytes for the usual header of 40.
        b.resize(offset, '\0');
    }
    return padded(b, whole);
}

// One row of the table. If `read` is set the file must be accepted with that format and size;
// otherwise it must be refused and `refusal` is looked for.
struct HeaderCase {
    const char* name;
    Bytes file;
    // Expected size when read, or the text the refusal contains.
    std::optional<ut::ImageHeader> read;
    // Matched as a part of the message, so a case can name just the piece that matters to it.
    // Unused when `read` is set.
    std::string refusal;
    int maxSide = ut::defaultMaxImageSide;
};

// GoogleTest finds this by its name and argument type; without it a failing case would be printed
// as raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

ut::ImageHeader pngOf(int w, int h) { return {ut::ImageFormat::PNG, w, h}; }
ut::ImageHeader bmpOf(int w, int h) { return {ut::ImageFormat::BMP, w, h}; }

// The hint that closes the refusals of formats and compressions that are not read. The stored
// files further down compare the whole message with it.
const std::string formats = "the engine reads PNG and uncompressed BMP images";

class ImageHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ImageHeaderTest, ReadsOrRefusesBeforeDecoding) {
    const HeaderCase& c = GetParam();
    const auto* head = reinterpret_cast<const unsigned char*>(c.file.data());
    // The reader gets at most imageHeaderBytes of data but the full length of the file beside it,
    // since whether the pixels can fit is judged from the length.
    const size_t headSize = std::min(c.file.size(), ut::imageHeaderBytes);
    if (c.read) {
        const ut::ImageHeader h = ut::readImageHeader(head, headSize, c.file.size(), c.maxSide);
        EXPECT_EQ(h.format, c.read->format);
        EXPECT_EQ(h.width, c.read->width);
        EXPECT_EQ(h.height, c.read->height);
    } else {
        // Written out instead of EXPECT_THROW because the message has to be examined, not just the
        // exception's type.
        try {
            ut::readImageHeader(head, headSize, c.file.size(), c.maxSide);
            FAIL() << "read without refusal";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        }
    }
}

// The size cases come in pairs around a boundary. 16384 is the largest side accepted by default
// and 16385 is refused. A 16384 x 16384 PNG passes the side limit yet is refused for its 100
// bytes, while 4100 bytes are enough for 1024 x 1024: four bytes per pixel make 4194304, about
// 1023 times the file, a ratio PNG's compression can reach. BMP gets no such allowance: 100 x 100
// at 24 bits needs 30000 bytes, so 200 are refused. The lowest height has a magnitude of
// 2147483648, which does not fit an int.
INSTANTIATE_TEST_SUITE_P(Files, ImageHeaderTest,
    ::testing::Values(
        HeaderCase{"PngRgba", png(4, 3), pngOf(4, 3), ""},
        HeaderCase{"PngGrey16", png(7, 2, 16, 0), pngOf(7, 2), ""},
        HeaderCase{"PngPalette1Bit", png(9, 9, 1, 3), pngOf(9, 9), ""},
        HeaderCase{"PngInterlaced", png(5, 5, 8, 2, 100, 1), pngOf(5, 5), ""},
        HeaderCase{"PngAtTheLimit", png(16384, 1), pngOf(16384, 1), ""},
        HeaderCase{"PngAboveTheLimit", png(16385, 1), std::nullopt, "its size 16385 x 1 is above the limit of 16384 x 16384"},
        HeaderCase{"PngLargestSide", png(0x7FFFFFFF, 0x7FFFFFFF), std::nullopt, "is above the limit"},
        HeaderCase{"PngOwnLimit", png(300, 200), std::nullopt, "its size 300 x 200 is above the limit of 256 x 256", 256},
        HeaderCase{"PngEmpty", png(0, 4), std::nullopt, "its size 0 x 4 is empty"},
        HeaderCase{"PngFileCannotHoldIt", png(16384, 16384), std::nullopt, "its 100 bytes cannot hold an image of 16384 x 16384"},
        HeaderCase{"PngHeldByItsLength", png(1024, 1024, 8, 6, 4100), pngOf(1024, 1024), ""},
        HeaderCase{"PngBadDepth", png(4, 4, 4, 2), std::nullopt, "invalid colour type, bit depth or method"},
        HeaderCase{"PngBadColourType", png(4, 4, 8, 5), std::nullopt, "invalid colour type"},
        HeaderCase{"PngBadInterlace", png(4, 4, 8, 6, 100, 2), std::nullopt, "invalid colour type, bit depth or method"},
        HeaderCase{"PngCutHeader", png(4, 3).substr(0, 20), std::nullopt, "its PNG header is missing or damaged"},
        HeaderCase{"PngSignatureAlone", Bytes("\x89PNG\r\n\x1a\n", 8), std::nullopt, "its PNG header is missing or damaged"},
        HeaderCase{"Bmp24", bmp(3, 2), bmpOf(3, 2), ""},
        HeaderCase{"BmpTopDown", bmp(3, -2), bmpOf(3, 2), ""},
        HeaderCase{"BmpCoreHeader", bmp(5, 4, 8, 0, 0, 12), bmpOf(5, 4), ""},
        HeaderCase{"BmpBitFields", bmp(2, 2, 32, 3), bmpOf(2, 2), ""},
        HeaderCase{"BmpRle8", bmp(64, 64, 8, 1, 200), std::nullopt, "its BMP compression 1 is not read; " + formats},
        HeaderCase{"BmpPng", bmp(4, 4, 24, 5), std::nullopt, "its BMP compression 5 is not read"},
        HeaderCase{"BmpShortData", bmp(100, 100, 24, 0, 200), std::nullopt, "its 200 bytes cannot hold an image of 100 x 100"},
        HeaderCase{"BmpNegativeWidth", bmp(-3, 2, 24, 0, 100), std::nullopt, "its BMP width -3 is negative"},
        HeaderCase{"BmpLowestHeight", bmp(1, INT32_MIN, 24, 0, 100), std::nullopt, "is above the limit"},
        HeaderCase{"BmpBitDepth", bmp(2, 2, 2, 0, 100), std::nullopt, "its BMP bit depth 2 is invalid"},
        HeaderCase{"BmpBitFields24", bmp(2, 2, 24, 3), std::nullopt, "bit fields need 16 or 32 bits per pixel"},
        HeaderCase{"BmpUnknownHeader", bmp(2, 2, 24, 0, 100, 64), std::nullopt, "its BMP header kind (64 bytes) is not read"},
        HeaderCase{"BmpCut", Bytes("BM\0\0", 4), std::nullopt, "its BMP header is missing or damaged"},
        HeaderCase{"Gif", Bytes("GIF89a\x10\0\x10\0", 10), std::nullopt, "GIF images are not read; " + formats},
        HeaderCase{"WebP", Bytes("RIFF\0\0\0\0WEBPVP8 ", 16), std::nullopt, "WebP images are not read"},
        HeaderCase{"RiffOther", Bytes("RIFF\0\0\0\0WAVEfmt ", 16), std::nullopt, "its format is unknown; " + formats},
        HeaderCase{"Jpeg", Bytes("\xFF\xD8\xFF\xE0", 4), std::nullopt, "JPEG images are not read"},
        HeaderCase{"Tiff", Bytes("II*\0", 4), std::nullopt, "TIFF images are not read"},
        HeaderCase{"Text", Bytes("not an image"), std::nullopt, "its format is unknown"},
        HeaderCase{"EmptyFile", Bytes(), std::nullopt, "its format is unknown"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- ut::loadImage: the refusals come before any decoder --------------------------

class LoadImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's files. A parametrised test's name contains a slash, which create_directories
        // turns into nested directories.
        dir = std::filesystem::temp_directory_path() /
              ("zirv_image_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const Bytes& bytes) const {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static Bytes readAll(const std::string& path) {
        // Binary mode, so that no line-end translation alters the image bytes.
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path dir;
};

// The parameter is a file name below tests/data/repro.
class HostileImageFile : public LoadImageFiles, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostileImageFile, IsRefusedNamingTheFileAndTheFormatsRead) {
    const std::string path = ut::sourcePath(std::string("tests/data/repro/") + GetParam());
    // Anything not named .gif is taken for WebP, so a stored file of a third format needs a case
    // here.
    const std::string format = std::string(GetParam()).find(".gif") != std::string::npos ? "GIF" : "WebP";
    try {
        ut::loadImage(path);
        FAIL() << "loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot load image " + path + ": " + format + " images are not read; " + formats);
        // The same text must be left in SDL's error, for callers that look there.
        EXPECT_STREQ(e.what(), SDL_GetError());
    }
}

INSTANTIATE_TEST_SUITE_P(Repro, HostileImageFile,
    ::testing::Values("crash-decoder.gif", "huge-image.gif", "huge-image.webp"),
    [](const auto& info) {
        std::string name = info.param;
        // Test names may hold only letters, digits and underscores: crash-decoder.gif becomes
        // crash_decoder_gif.
        for (char& c : name)
            if (c == '-' || c == '.') c = '_';
        return name;
    });

TEST_F(LoadImageFiles, DecodesPngAndBmpWithTheirHeaderSize) {
    auto source = ut::createSurface(5, 3);
    ut::setPixel(source, 4, 2, Color(10, 20, 30, 255));
    const std::string pngPath = (dir / "a.png").string(), bmpPath = (dir / "a.bmp").string();
    ASSERT_EQ(IMG_SavePNG(source.get(), pngPath.c_str()), 0) << SDL_GetError();
    ASSERT_EQ(SDL_SaveBMP(source.get(), bmpPath.c_str()), 0) << SDL_GetError();
    for (const std::string& path : {pngPath, bmpPath}) {
        auto image = ut::loadImage(path);
        ASSERT_TRUE(image) << path;
        EXPECT_EQ(image->w, 5) << path;
        EXPECT_EQ(image->h, 3) << path;
        // A limit of 4 is below the width of 5, so the very file that just loaded is refused.
        EXPECT_THROW(ut::loadImage(path, 4), std::runtime_error) << path;
    }
    // From a stream that does not start at its beginning.
    const Bytes bytes = "junk" + readAll(pngPath);
    // SDL reads straight from `bytes` without copying, so the string has to outlive the stream.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // Skips the four bytes of "junk". Loading has to work from the stream's current position; from
    // offset 0 it would meet an unknown format.
    SDL_RWseek(rw, 4, RW_SEEK_SET);
    auto image = ut::loadImage(rw, "memory");
    // loadImage leaves the stream open, so closing it is the caller's task, after a throw as well.
    SDL_RWclose(rw);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->w, 5);
}

// Every prefix and a flipped byte at every place of a real file: each load
// either gives an image of the header's size or throws; none crashes (the
// sanitizer build runs this too).
TEST_F(LoadImageFiles, CutAndDamagedFilesLoadOrThrow) {
    auto source = ut::createSurface(7, 4);
    // The 28 pixels are filled row by row, so i = 10 lands on (3, 1). The red value peaks at 27 *
    // 9 = 243 and does not wrap.
    for (int i = 0; i < 28; ++i) ut::setPixel(source, i % 7, i / 7, Color(uint8_t(i * 9), uint8_t(i), 3, 255));
    const std::string pngPath = (dir / "b.png").string(), bmpPath = (dir / "b.bmp").string();
    ASSERT_EQ(IMG_SavePNG(source.get(), pngPath.c_str()), 0) << SDL_GetError();
    ASSERT_EQ(SDL_SaveBMP(source.get(), bmpPath.c_str()), 0) << SDL_GetError();
    for (const std::string& path : {pngPath, bmpPath}) {
        const Bytes whole = readAll(path);
        std::vector<Bytes> variants;
        // Lengths run from 0 to one byte short of the whole, so the intact file is not among the
        // variants.
        for (size_t n = 0; n < whole.size(); ++n) variants.push_back(whole.substr(0, n));
        for (size_t i = 0; i < whole.size(); ++i) {
            Bytes damaged = whole;
            // XOR with a non-zero value changes the byte whatever it was.
            damaged[i] = char(damaged[i] ^ 0xA5);
            variants.push_back(damaged);
        }
        int loaded = 0;
        for (const Bytes& v : variants) {
            // The empty prefix gives a null stream, as SDL refuses a size of 0. loadImage must
            // throw for it, and the close below has to be skipped.
            SDL_RWops* rw = SDL_RWFromConstMem(v.data(), int(v.size()));
            try {
                auto image = ut::loadImage(rw, path);
                ASSERT_TRUE(image);
                ++loaded;
            } catch (const std::runtime_error&) {
            }
            if (rw) SDL_RWclose(rw);
        }
        // Some damage goes unnoticed, such as a changed pixel byte in a BMP, so the test asks just
        // that at least one variant was refused.
        EXPECT_LT(loaded, int(variants.size())) << path;
    }
}

}  // namespace
