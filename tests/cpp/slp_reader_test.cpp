// SLP decoding without a window: sheet layout, every command byte, palette
// choice, raw pixel values, and files that lie about their own contents.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "tests/cpp/log_capture.h"
#include "tools/slp_writer.h"
#include "unit/slp_reader.h"
#include "utils/ut.h"

namespace {

using slpw::Bytes;
using slpw::operator+;

// Builds small SLP files in memory, decodes them with slp::Reader and compares the sheet with
// expected pixels. The usual path is that row() and frame() describe the input, slpw::write()
// turns it into bytes, and decode() returns frame rectangles and pixels as a Decoded. Expected
// colours come from P(), which must agree with testPalettes(), so a change to one needs the same
// change in the other. Parameter tables drive the layout, command, palette and hostile cases; the
// last two hold the error texts to expect.
constexpr uint8_t END = 0x0F;
const char* const outsideMessage = "Trying to set a pixel outside of the surface";
const char* const unimplementedMessage = "Error - unimplemented SLP command";

// Seven palettes whose colour i of palette k is (i, 32k + 1, 255 - i): the
// green byte names the palette, the red byte the index.
std::vector<std::shared_ptr<SDL_Palette>> testPalettes(int colours = 256) {
    std::vector<std::shared_ptr<SDL_Palette>> table;
    for (int k = 0; k < 7; ++k) {
        auto p = ut::SDL_make_shared(SDL_AllocPalette(colours));
        for (int i = 0; i < colours; ++i)
            p->colors[i] = {static_cast<Uint8>(i), static_cast<Uint8>(32 * k + 1), static_cast<Uint8>(255 - i), 255};
        table.push_back(p);
    }
    return table;
}

// Sheet value of colour i of palette k.
uint32_t P(int i, int k = 0) {
    // Red is the lowest byte and alpha the highest, which is R, G, B, A in memory on a
    // little-endian machine. P(9, 1) is 9 | 33 << 8 | 246 << 16 | 0xFF000000 = 0xFFF62109.
    return static_cast<uint32_t>(i) | static_cast<uint32_t>(32 * k + 1) << 8 | static_cast<uint32_t>(255 - i) << 16 |
           0xFF000000u;
}
constexpr uint32_t SHADOW = 0x64000000u;

struct Decoded {
    std::vector<SpriteFrame> frames;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    std::vector<uint32_t> row(int y) const {
        return {pixels.begin() + static_cast<ptrdiff_t>(y) * width, pixels.begin() + static_cast<ptrdiff_t>(y + 1) * width};
    }
};

Decoded decode(const Bytes& file, const std::vector<std::shared_ptr<SDL_Palette>>& palettes = testPalettes()) {
    slp::Reader reader(file.data(), file.size(), "test.slp");
    Decoded d;
    d.frames = reader.frames();
    d.width = reader.sheetWidth();
    d.height = reader.sheetHeight();
    // Zeroed first, so a pixel that no command writes reads as 0. The expectations for skips,
    // empty rows and clipped pixels depend on this.
    d.pixels.assign(static_cast<size_t>(d.width) * d.height, 0);
    reader.decode(reinterpret_cast<uint8_t*>(d.pixels.data()), d.width * 4, palettes);
    return d;
}

slpw::Row row(const Bytes& commands, uint16_t left = 0) {
    slpw::Row r;
    r.left = left;
    r.commands = commands;
    return r;
}

// Rows that are not given become a lone END, so frame(10, 10) is a complete frame that draws
// nothing. Surplus rows are not cut off, so `rows` should hold at most h entries.
slpw::Frame frame(int w, int h, std::vector<slpw::Row> rows = {}, uint32_t properties = 0) {
    slpw::Frame f;
    f.width = w;
    f.height = h;
    f.properties = properties;
    f.rows = std::move(rows);
    while (static_cast<int>(f.rows.size()) < h) f.rows.push_back(row({END}));
    return f;
}

// One frame of `width` x 1 whose only row is `commands`.
Bytes oneRow(int width, const Bytes& commands) { return slpw::write({frame(width, 1, {row(commands)})}); }

// --- sheet layout ------------------------------------------------------------

struct LayoutCase {
    int count;
    int sheetW, sheetH;
    std::function<glm::ivec2(int)> position;
};

class SlpLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SlpLayout, PlacesTenFramesRowsOfAboutATenth) {
    const LayoutCase& c = GetParam();
    std::vector<slpw::Frame> frames(c.count, frame(10, 10));
    for (int j = 0; j < c.count; ++j) frames[j].hotspotX = j, frames[j].hotspotY = 100 + j;
    const Decoded d = decode(slpw::write(frames));
    EXPECT_EQ(d.width, c.sheetW);
    EXPECT_EQ(d.height, c.sheetH);
    ASSERT_EQ(d.frames.size(), static_cast<size_t>(c.count));
    for (int j = 0; j < c.count; ++j) {
        const glm::ivec2 p = c.position(j);
        EXPECT_EQ(d.frames[j], (SpriteFrame{p.x, p.y, 10, 10, j, 100 + j})) << "frame " << j;
    }
}

// 15 frames: rows of 1, 2, 1, 2, ... frames.
glm::ivec2 fifteen(int j) {
    // Row k ends before frame 15 * (k + 1) / 10 in integer division, giving the ends 1, 3, 4, 6,
    // 7, 9, 10, 12, 13, 15. Frame 5 is therefore in row 3, which starts at frame 4, and its
    // position is (10, 30).
    const int rowOf[15] = {0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7, 8, 9, 9};
    const int firstOf[10] = {0, 1, 3, 4, 6, 7, 9, 10, 12, 13};
    return {10 * (j - firstOf[rowOf[j]]), 10 * rowOf[j]};
}

INSTANTIATE_TEST_SUITE_P(
    Counts, SlpLayout,
    ::testing::Values(LayoutCase{0, 0, 0, nullptr}, LayoutCase{1, 10, 10, [](int) { return glm::ivec2(0, 0); }},
                      LayoutCase{8, 10, 80, [](int j) { return glm::ivec2(0, 10 * j); }},
                      LayoutCase{20, 20, 100, [](int j) { return glm::ivec2(10 * (j % 2), 10 * (j / 2)); }},
                      LayoutCase{15, 20, 100, fifteen}),
    [](const auto& info) { return "N" + std::to_string(info.param.count); });

TEST(SlpLayout, RowTopsAddTheTallestFrameOfEachRow) {
    // 15 frames of mixed heights: row k's top is the sum of the earlier rows' tallest.
    std::vector<slpw::Frame> frames;
    // Heights repeat as 1, 3, 5, 2, 4 and widths grow from 4 to 18. Row 1 holds frames 1 and 2, so
    // it is 5 + 6 = 11 wide and max(3, 5) = 5 tall.
    for (int j = 0; j < 15; ++j) frames.push_back(frame(4 + j, 1 + (j * 7) % 5));
    const Decoded d = decode(slpw::write(frames));
    int top = 0, widest = 0;
    for (int k = 0, j = 0; k < 10; ++k) {
        int column = 0, tallest = 0;
        for (; j < 15 * (k + 1) / 10; ++j) {
            EXPECT_EQ(d.frames[j].x, column) << j;
            EXPECT_EQ(d.frames[j].y, top) << j;
            column += frames[j].width;
            tallest = std::max(tallest, frames[j].height);
        }
        top += tallest;
        widest = std::max(widest, column);
    }
    EXPECT_EQ(d.width, widest);
    EXPECT_EQ(d.height, top);
}

// --- row commands ------------------------------------------------------------

struct CommandCase {
    std::string name;
    Bytes commands;
    std::vector<uint32_t> pixels;  // the whole row; the frame is this wide
    size_t unimplemented = 0;
};

std::vector<uint32_t> rep(uint32_t v, size_t n) { return std::vector<uint32_t>(n, v); }
std::vector<uint32_t> cat(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The low bits pick the command, and the bits above them often hold a count. 0xFC copies 0xFC >> 2
// = 63 pixels, 0x37 fills 3, and 0x13 followed by 2 skips 1 * 256 + 2 = 258. When those bits are
// zero in commands such as 0x01 or 0x07, the next byte is the count. A trailing 0 in the expected
// pixels, or a pixel drawn after the command, shows where the command stopped.
std::vector<CommandCase> commandCases() {
    // Player pixels hold index - 1 as an unsigned value, so index 0 wraps to 0xFFFFFFFF and index
    // 1 gives 0, the same as an untouched pixel. A next-byte fill of length 0 still consumes its
    // index byte: after {0x07, 0, 5} decoding goes on at 0x04, not at 5.
    std::vector<CommandCase> cases = {
        {"Nothing00", {0x00, 0x04, 7, END}, {P(7)}},
        {"Copy08", {0x08, 3, 4, END}, {P(3), P(4), 0}},
        {"CopyFC63", Bytes{0xFC} + Bytes(63, 2) + Bytes{END}, rep(P(2), 63)},
        {"SkipNextByte01", {0x01, 5, 0x04, 9, END}, cat(rep(0u, 5), {P(9)})},
        {"SkipInByte09", {0x09, 0x04, 9, END}, {0, 0, P(9)}},
        {"SkipFD63", {0xFD, 0x04, 9, END}, cat(rep(0u, 63), {P(9)})},
        {"LongCopy02", {0x02, 2, 5, 6, END}, {P(5), P(6), 0}},
        {"LongCopyZero02", {0x02, 0, 0x04, 8, END}, {P(8)}},
        {"LongSkip13", {0x13, 2, 0x04, 9, END}, cat(rep(0u, 258), {P(9)})},
        {"LongSkip03", {0x03, 7, 0x04, 9, END}, cat(rep(0u, 7), {P(9)})},
        {"PlayerCopy26", {0x26, 1, 0, END}, {0x00000000u, 0xFFFFFFFFu}},
        {"PlayerCopyNextByte06", {0x06, 3, 1, 2, 3, END}, {0u, 1u, 2u}},
        {"PlayerCopyZero06", {0x06, 0, 0x04, 8, END}, {P(8)}},
        {"Fill37", {0x37, 9, END}, rep(P(9), 3)},
        {"FillNextByte07", {0x07, 20, 5, END}, rep(P(5), 20)},
        {"FillZeroReadsIndex07", {0x07, 0, 5, 0x04, 6, END}, {P(6)}},
        {"PlayerFill2A", {0x2A, 4, END}, rep(3u, 2)},
        {"PlayerFillNextByte0A", {0x0A, 3, 0, END}, rep(0xFFFFFFFFu, 3)},
        {"PlayerFillZeroReadsIndex0A", {0x0A, 0, 5, 0x04, 6, END}, {P(6)}},
        {"Shadow3B", {0x3B, END}, rep(SHADOW, 3)},
        {"ShadowNextByte0B", {0x0B, 2, 0x04, 1, END}, cat(rep(SHADOW, 2), {P(1)})},
        {"LeaveOne4E", {0x4E, 0x04, 9, END}, {0, P(9)}},
        {"LeaveOne6E", {0x6E, 0x04, 9, END}, {0, P(9)}},
        {"LeaveNextByte5E", {0x5E, 4, 0x04, 9, END}, cat(rep(0u, 4), {P(9)})},
        {"LeaveNextByte7E", {0x7E, 2, 0x04, 9, END}, {0, 0, P(9)}},
    };
    // These take no argument byte and do not move the column, so the 0x04 that follows is read as
    // a command and draws at column 0. For e = 11 the byte is 0xBE.
    for (int e : {0, 1, 2, 3, 11, 12, 13, 14, 15})
        cases.push_back({"Extended" + std::to_string(e) + "DoesNothing", {static_cast<uint8_t>(e << 4 | 14), 0x04, 9, END}, {P(9)}});
    for (int e : {8, 9, 10})
        cases.push_back({"Extended" + std::to_string(e) + "IsLogged", {static_cast<uint8_t>(e << 4 | 14), 0x04, 9, END}, {P(9)}, 1});
    // The high four bits of an end byte are ignored, so 0x0F, 0x1F and so on up to 0xFF end the
    // row. The copy of colour 8 behind it would fill column 1 if decoding went on; that column
    // must stay 0.
    for (int high = 0; high < 16; ++high)
        cases.push_back({"End" + std::to_string(high) + "F", {0x04, 9, static_cast<uint8_t>(high << 4 | 15), 0x04, 8, END}, {P(9), 0}});
    return cases;
}

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class SlpCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(SlpCommand, DecodesRow) {
    const CommandCase& c = GetParam();
    LogCapture log;
    // The expected row also sets the frame's width, so a missing or extra entry in a case changes
    // the input and not just the comparison.
    const Decoded d = decode(oneRow(static_cast<int>(c.pixels.size()), c.commands));
    EXPECT_EQ(d.row(0), c.pixels);
    EXPECT_EQ(log.count(unimplementedMessage), c.unimplemented);
    EXPECT_EQ(log.count(outsideMessage), 0u);
}

INSTANTIATE_TEST_SUITE_P(Bytes, SlpCommand, ::testing::ValuesIn(commandCases()),
                         [](const auto& info) { return info.param.name; });

TEST(SlpRows, OutlineLeftAndEmptyRows) {
    // Row 0 starts after its left outline; row 1 is empty (0x8000) with an
    // offset far outside the file, which is never used; row 2 sits on the
    // second sheet row of the frame.
    slpw::Row empty;
    empty.empty = true;
    empty.emptyOffset = 0xFFFFFFF0u;
    const Decoded d = decode(slpw::write({frame(4, 3, {row({0x04, 1, END}, 2), empty, row({0x04, 2, END})})}));
    EXPECT_EQ(d.row(0), (std::vector<uint32_t>{0, 0, P(1), 0}));
    EXPECT_EQ(d.row(1), rep(0u, 4));
    EXPECT_EQ(d.row(2), (std::vector<uint32_t>{P(2), 0, 0, 0}));
}

TEST(SlpRows, EmptyMarkInRightHalfAlsoSkipsRow) {
    Bytes file = slpw::write({frame(2, 1, {row({0x04, 1, END})})});
    // Bytes 36 and 37 are the low half of the outline table's offset, which is enough for a file
    // this small. An entry is two 16-bit values, left then right, so 0x00, 0x80 in its bytes 2 and
    // 3 make the right one 0x8000.
    const uint32_t outline = file[36] | file[37] << 8;
    file[outline + 2] = 0x00;
    file[outline + 3] = 0x80;
    EXPECT_EQ(decode(file).row(0), rep(0u, 2));
}

TEST(SlpRows, PixelsPastTheSheetEdgeAreLoggedNotWritten) {
    // Two frames in one column (N < 10): the sheet is as wide as the wider.
    // The narrow frame's row runs into its neighbour's columns (written) and
    // past the sheet's edge (logged once per pixel); the row ends there, as
    // nothing after it can reach the sheet.
    LogCapture log;
    // 0x77 fills seven pixels: six land on the sheet and the seventh is logged. If the row went
    // on, the 0x37 after it would log three more, and the count below would be 4 instead of 1.
    const Decoded d = decode(slpw::write({frame(6, 1), frame(4, 1, {row({0x77, 5, 0x37, 6, END})})}));
    EXPECT_EQ(d.width, 6);
    EXPECT_EQ(d.row(1), (std::vector<uint32_t>{P(5), P(5), P(5), P(5), P(5), P(5)}));
    EXPECT_EQ(log.count(outsideMessage), 1u);
}

TEST(SlpRows, IndexBeyondShortPaletteStaysTransparent) {
    LogCapture log;
    // Colours 0 to 15 exist. Index 20 and the two pixels of index 16 stay 0 but still advance the
    // column, so 4 lands in column 2, and 15, the last valid index, in column 5.
    const Decoded d = decode(oneRow(6, {0x0C, 3, 20, 4, 0x27, 16, 0x07, 1, 15, END}), testPalettes(16));
    EXPECT_EQ(d.row(0), (std::vector<uint32_t>{P(3), 0, P(4), 0, 0, P(15)}));
    EXPECT_TRUE(log.lines.empty());
}

// --- palettes ----------------------------------------------------------------

struct PaletteCase {
    uint32_t properties;
    int palette;  // -1: an error whose message ends in `message`
    std::string message;
};

class SlpPalette : public ::testing::TestWithParam<PaletteCase> {};

// The bits are not read independently: 0x10 and 0x10000 are both accepted, while their combination
// 0x10010 is an error. For the accepted values from 0x10000 up, the high half is the palette
// number.
TEST_P(SlpPalette, PropertiesChooseThePalette) {
    const PaletteCase& c = GetParam();
    const Bytes file = slpw::write({frame(1, 1, {row({0x04, 9, END})}, c.properties)});
    if (c.palette >= 0) {
        EXPECT_EQ(decode(file).at(0, 0), P(9, c.palette));
        return;
    }
    try {
        decode(file);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), c.message);
    }
}

const std::string couldNot = "Error when processing SLP: test.slp \nCouldn't read palette ";

INSTANTIATE_TEST_SUITE_P(
    Properties, SlpPalette,
    ::testing::Values(PaletteCase{0, 0, ""}, PaletteCase{0x10, 0, ""}, PaletteCase{0x18, 0, ""},
                      PaletteCase{0x10000, 1, ""}, PaletteCase{0x20000, 2, ""}, PaletteCase{0x30000, 3, ""},
                      PaletteCase{0x40000, 4, ""}, PaletteCase{0x50000, 5, ""}, PaletteCase{0x60000, 6, ""},
                      PaletteCase{7, -1, "Error when processing SLP palette: raw 32-bits values not supported yet"},
                      PaletteCase{0x70000, -1, couldNot + "458752"}, PaletteCase{0x20, -1, couldNot + "32"},
                      PaletteCase{0x10010, -1, couldNot + "65552"},
                      PaletteCase{0xFFFFFFFFu, -1, couldNot + "4294967295"}),
    [](const auto& info) { return "P" + std::to_string(info.param.properties); });

TEST(SlpPalette, MissingOrEmptyTableEntryCannotBeRead) {
    const Bytes file = slpw::write({frame(1, 1, {}, 0x30000)});
    auto table = testPalettes();
    // First an entry that is there but null, then a table cut to two entries so that index 3 is
    // past its end. Both must throw although the frame's one row draws nothing.
    table[3].reset();
    EXPECT_THROW(decode(file, table), std::runtime_error);
    table.resize(2);
    try {
        decode(file, table);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), couldNot + "196608");
    }
}

// Two frames stand in one column, so the second one's pixel is at (0, 1). Index 9 has green 33 in
// palette 1 and 193 in palette 6, which shows that the first choice does not carry over.
TEST(SlpPalette, EveryFrameChoosesItsOwn) {
    const Decoded d = decode(slpw::write({frame(1, 1, {row({0x04, 9, END})}, 0x10000),
                                          frame(1, 1, {row({0x04, 9, END})}, 0x60000)}));
    EXPECT_EQ(d.at(0, 0), P(9, 1));
    EXPECT_EQ(d.at(0, 1), P(9, 6));
}

// --- the writer's encoder, read back -------------------------------------------

TEST(SlpWriter, HelpersWriteTheDocumentedBytes) {
    // The cases sit on both sides of the limits of the short forms. A copy has six bits for its
    // count, so 64 colours switch to the long form, and 300 splits into 1 * 256 + 44, giving 0x12,
    // 44. Four-bit counts end at 15, so 16 player pixels take a next byte. A skip of 0 needs
    // {0x01, 0}, because zero count bits mean that the next byte holds the count.
    const std::pair<Bytes, Bytes> cases[] = {
        {slpw::copy({3, 4}), {0x08, 3, 4}},
        {slpw::copy(Bytes(64, 1)), Bytes{0x02, 64} + Bytes(64, 1)},
        {slpw::longCopy({5}), {0x02, 1, 5}},
        {slpw::longCopy(Bytes(300, 2)), Bytes{0x12, 44} + Bytes(300, 2)},
        {slpw::skip(5), {0x15}},
        {slpw::skip(0), {0x01, 0}},
        {slpw::skip(100), {0x01, 100}},
        {slpw::skip(258), {0x13, 2}},
        {slpw::longSkip(7), {0x03, 7}},
        {slpw::playerCopy({1, 0}), {0x26, 1, 0}},
        {slpw::playerCopy(Bytes(16, 2)), Bytes{0x06, 16} + Bytes(16, 2)},
        {slpw::fill(3, 9), {0x37, 9}},
        {slpw::fill(20, 5), {0x07, 20, 5}},
        {slpw::fill(0, 5), {0x07, 0, 5}},
        {slpw::playerFill(2, 4), {0x2A, 4}},
        {slpw::playerFill(17, 4), {0x0A, 17, 4}},
        {slpw::shadow(3), {0x3B}},
        {slpw::shadow(200), {0x0B, 200}},
        {slpw::extended(4), {0x4E}},
        {slpw::extended(5, 4), {0x5E, 4}},
        {slpw::endOfRow(), {0x0F}},
        {slpw::endOfRow(15), {0xFF}},
    };
    for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
    // A long skip has 12 bits for its length, so 4095 is the largest; a fill has one byte, so 255
    // is. Larger values must throw rather than wrap to 0.
    EXPECT_THROW(slpw::longSkip(4096), std::invalid_argument);
    EXPECT_THROW(slpw::fill(256, 1), std::invalid_argument);
}

TEST(SlpWriter, EncodedPixelsDecodeToThemselves) {
    // Runs long enough for the next-byte and long forms of every command.
    using slpw::Pixel;
    std::vector<Pixel> px;
    auto add = [&](Pixel p, int n) { px.insert(px.end(), n, p); };
    add({Pixel::transparent, 0}, 3);
    // i * 7 wraps at 256, but neighbours still differ, so there is no run of equal colours that
    // could be encoded as a fill.
    for (int i = 0; i < 300; ++i) px.push_back({Pixel::color, static_cast<uint8_t>(i * 7)});  // long copy
    add({Pixel::color, 42}, 200);                                                           // fill, next byte
    add({Pixel::transparent, 0}, 70);                                                       // skip, next byte
    add({Pixel::player, 0}, 2);                                                             // player copy
    add({Pixel::player, 5}, 40);                                                            // player fill
    for (int i = 0; i < 20; ++i) px.push_back({Pixel::player, static_cast<uint8_t>(i % 2 + 1)});
    add({Pixel::shadow, 0}, 30);
    add({Pixel::transparent, 0}, 1000);  // long skip
    add({Pixel::color, 1}, 2);
    add({Pixel::shadow, 0}, 5);
    add({Pixel::transparent, 0}, 4);  // right outline
    const int w = static_cast<int>(px.size());
    std::vector<Pixel> all = px;
    all.insert(all.end(), w, Pixel{});  // an empty second row
    const Decoded d = decode(slpw::write({slpw::encodeFrame(w, 2, all, 3, 4)}));
    for (int x = 0; x < w; ++x) {
        const Pixel& p = px[x];
        // For player pixels the expected value comes from the reader's own playerColorPixel(), so
        // this checks the round trip alone; fixed values for them are in commandCases().
        const uint32_t want = p.kind == Pixel::color    ? P(p.index)
                              : p.kind == Pixel::player ? slp::playerColorPixel(p.index)
                              : p.kind == Pixel::shadow ? SHADOW
                                                        : 0u;
        ASSERT_EQ(d.at(x, 0), want) << "column " << x;
    }
    EXPECT_EQ(d.row(1), rep(0u, w));
}

// --- hostile files -----------------------------------------------------------

struct HostileCase {
    std::string name;
    std::function<Bytes()> file;
    std::string reason;  // the message after "Error loading SLP file test.slp: "
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
Bytes patched(Bytes b, size_t at, uint32_t v) {
    put32(b, at, v);
    return b;
}
// Starting point for the damaged files. Its last three bytes are the second row's 0x27, 4, END;
// RowWithoutEnd and CopyPastEnd cut there, so a change to that row affects them.
Bytes valid() { return slpw::write({frame(3, 2, {row({0x0C, 1, 2, 3, END}), row({0x27, 4, END})})}); }
uint32_t u32(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; }

// Offsets patched below: the frame count is at 4, and the first frame's record starts at 32 with
// the command table offset, followed by the outline table offset at 36, the width at 48 and the
// height at 52.
std::vector<HostileCase> hostileCases() {
    const std::string eof = "unexpected end of file";
    // CommandTableBeyondFile leaves 4 bytes for a table whose two rows need 8. RowOffsetBeyondFile
    // follows the offset at 32 to the table and sets its first entry to the file size, one past
    // the last byte. The sheet limit counts four bytes per pixel, and 1073741824 * 3 * 4 is far
    // above 2147483647.
    return {
        {"Empty", [] { return Bytes{}; }, eof},
        {"HeaderOnly31Bytes", [] { auto b = valid(); b.resize(31); return b; }, eof},
        {"NegativeCount", [] { return patched(valid(), 4, 0xFFFFFFFFu); }, "negative frame count -1"},
        {"CountBeyondFile", [] { return patched(valid(), 4, 0x7FFFFFFF); }, eof},
        {"RecordCutShort", [] { auto b = valid(); b.resize(40); return b; }, eof},
        {"NegativeWidth", [] { return patched(valid(), 48, 0xFFFFFFF6u); }, "frame 0 has the negative size -10 x 2"},
        {"NegativeHeight", [] { return patched(valid(), 52, 0x80000000u); },
         "frame 0 has the negative size 3 x -2147483648"},
        {"HugeHeightTablesBeyondFile", [] { return patched(valid(), 52, 1 << 30); },
         "the row tables of frame 0 lie beyond the end of the file"},
        {"OutlineTableBeyondFile", [] { return patched(valid(), 36, 0xFFFFFFF0u); },
         "the row tables of frame 0 lie beyond the end of the file"},
        {"CommandTableBeyondFile", [] { auto b = valid(); return patched(b, 32, static_cast<uint32_t>(b.size() - 4)); },
         "the row tables of frame 0 lie beyond the end of the file"},
        {"RowOffsetBeyondFile",
         [] { auto b = valid(); return patched(b, u32(b, 32), static_cast<uint32_t>(b.size())); }, eof},
        {"RowWithoutEnd", [] { auto b = valid(); b.pop_back(); return b; }, eof},
        {"CopyPastEnd", [] { auto b = valid(); b.resize(b.size() - 3); b.push_back(0x02); b.push_back(0xFF); return b; }, eof},
        {"SheetAboveIntMaxBytes",
         [] {
             // Two frames of height 0 but huge widths: no table to read, only the size.
             return slpw::write({frame(0x40000000, 1, {row({END})}), frame(1, 2)});
         },
         "the sheet of 1073741824 x 3 pixels is larger than 2147483647 bytes"},
    };
}

class SlpHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(SlpHostile, RaisesNamingTheFile) {
    const HostileCase& c = GetParam();
    const Bytes file = c.file();
    try {
        decode(file);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), "Error loading SLP file test.slp: " + c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SlpHostile, ::testing::ValuesIn(hostileCases()),
                         [](const auto& info) { return info.param.name; });

TEST(SlpHostile, SheetWiderThanTheLargestTextureIsRefused) {
    const Bytes file = slpw::write({frame(300, 1), frame(300, 1)});
    try {
        // The constructor itself must refuse, as decode() is not called. Both frames stand in one
        // column, so the sheet is 300 x 2 and its width exceeds the limit 256 passed last.
        slp::Reader(file.data(), file.size(), "x.slp", 256);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // Without the std::string both sides would be char pointers, and EXPECT_EQ would compare
        // addresses.
        EXPECT_EQ(std::string(e.what()),
                  "Error loading SLP file x.slp: the sheet of 300 x 2 pixels is larger than the largest texture side 256");
    }
}

TEST(SlpHostile, RowsSharingOneLongStreamStopAtTheSheetEdge) {
    // Every row of a tall frame points at the same stream of long skips and
    // fills that would run far past the edge: each row stops at the edge.
    Bytes stream = {0x07, 2, 1};
    // 0xF3, 0xFF skips 15 * 256 + 255 = 4095 columns, so a row read to its end would get past
    // column 8 million on a sheet 4 wide. Skips write nothing, hence no outside message is
    // expected.
    for (int i = 0; i < 2000; ++i) stream = stream + Bytes{0xF3, 0xFF};
    stream.push_back(END);
    std::vector<slpw::Row> rows(1000, row(stream));
    LogCapture log;
    const Decoded d = decode(slpw::write({frame(4, 1000, rows)}));
    EXPECT_EQ(d.at(1, 999), P(1));
    EXPECT_EQ(d.at(2, 999), 0u);
    EXPECT_EQ(log.count(outsideMessage), 0u);
}

}  // namespace
