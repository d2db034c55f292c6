// Writes the seed corpora of the fuzz targets: small SLP files that use every
// command byte, palette choice and outline case, and a few palettes.
// Usage: make_seeds SLP_FOLDER PALETTE_FOLDER

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/slp_writer.h"

using slpw::operator+;

namespace {

slpw::Row row(const slpw::Bytes& commands, uint16_t left = 0) {
    slpw::Row r;
    r.left = left;
    r.commands = commands;
    return r;
}

// The height follows from the number of rows, so it is read before rows is moved away. The hotspot
// is the middle of the bottom edge: a 64-wide frame gets x = 32.
slpw::Frame frame(int w, std::vector<slpw::Row> rows, uint32_t properties = 0) {
    slpw::Frame f;
    f.width = w;
    f.height = static_cast<int>(rows.size());
    f.hotspotX = w / 2;
    f.hotspotY = f.height;
    f.properties = properties;
    f.rows = std::move(rows);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SLP_FOLDER PALETTE_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string slpDir = argv[1], palDir = argv[2];
    using namespace slpw;
    // The rows are built from commands by hand and not by encodeRow, which picks forms by run
    // length and would never use a long copy for two pixels. Commands also need not fit the frame:
    // longSkip(300) stands in a frame 64 wide.
    std::vector<std::vector<Frame>> files;
    // Every command form in one row each.
    files.push_back({frame(64, {
        row(copy({1, 2, 3}) + endOfRow()), row(skip(5) + copy({4}) + endOfRow()), row(skip(100) + endOfRow()),
        row(longCopy({5, 6}) + endOfRow()), row(longSkip(300) + fill(2, 7) + endOfRow(1)),
        row(playerCopy({0, 1, 2}) + playerCopy(Bytes(20, 3)) + endOfRow()),
        row(fill(3, 9) + fill(40, 8) + endOfRow()), row(playerFill(4, 1) + playerFill(30, 0) + endOfRow()),
        row(shadow(3) + shadow(20) + endOfRow()),
        row(extended(4) + extended(5, 4) + extended(6) + extended(7, 2) + extended(8) + extended(9) +
            extended(10) + extended(0) + extended(15) + copy({1}) + endOfRow(15)),
        row(Bytes{0x00} + copy({1}) + endOfRow(), 3),
    })});
    // Palette choices, one per frame.
    std::vector<Frame> palettes;
    // The pixels are the same in all these frames, so they differ only in the properties value.
    for (uint32_t p : {0u, 0x10u, 0x18u, 0x10000u, 0x20000u, 0x30000u, 0x40000u, 0x50000u, 0x60000u, 7u, 0x70000u})
        palettes.push_back(frame(4, {row(fill(4, 200) + endOfRow())}, p));
    files.push_back(palettes);
    // Layouts of 1, 12 and 23 frames of mixed sizes, with empty rows.
    for (int n : {1, 12, 23}) {
        std::vector<Frame> frames;
        for (int j = 0; j < n; ++j) {
            slpw::Row empty;
            empty.empty = true;
            // Widths cycle through 3 to 7 while the drawn rows cover at most 3 pixels. The middle
            // row has no commands, only the empty mark in its outline.
            frames.push_back(frame(3 + j % 5, {row(fill(3, 1) + endOfRow()), empty, row(copy({2}) + endOfRow())}));
        }
        files.push_back(frames);
    }
    // seed0 holds the command forms, seed1 the palette choices, and seed2 to seed4 the layouts of
    // 1, 12 and 23 frames.
    for (size_t i = 0; i < files.size(); ++i) writeFile(slpDir + "/seed" + std::to_string(i) + ".slp", write(files[i]));

    const char* const pals[] = {
        "JASC-PAL\r\n0100\r\n4\r\n0 0 0\r\n255 255 255\r\n10 20 30\r\n256 0 0\r\n",
        "JASC-PAL\n0100\n2\n1 2 3\n",
        "x\ny\n3 trailing\n9 9 9 extra\n\n",
    };
    // Binary mode keeps the mix of line endings as written. The temporary stream closes at the end
    // of the statement.
    for (size_t i = 0; i < sizeof pals / sizeof *pals; ++i)
        std::ofstream(palDir + "/seed" + std::to_string(i) + ".pal", std::ios::binary) << pals[i];
    return 0;
}
