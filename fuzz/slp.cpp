// libFuzzer target: any bytes as an SLP sprite file, decoded as the engine
// does under a context whose largest texture side is 8192, into a zeroed
// sheet. Seeds: fuzz/slp_seeds.py. Run: scripts/fuzz slp [SECONDS].

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include <SDL.h>

#include "unit/slp_reader.h"
#include "utils/ut.h"

namespace {

// Palettes 0 to 4 of 256 colours, palette 5 of 16, palette 6 missing.
std::vector<std::shared_ptr<SDL_Palette>> makePalettes() {
    std::vector<std::shared_ptr<SDL_Palette>> table;
    for (int k = 0; k < 6; ++k) {
        const int n = k == 5 ? 16 : 256;
        auto p = ut::SDL_make_shared(SDL_AllocPalette(n));
        for (int i = 0; i < n; ++i) p->colors[i] = {Uint8(i), Uint8(k), Uint8(255 - i), 255};
        table.push_back(p);
    }
    table.emplace_back();
    return table;
}

void quiet(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto palettes = makePalettes();
    static const bool once = (SDL_LogSetOutputFunction(&quiet, nullptr), true);
    (void)once;
    try {
        const slp::Reader reader(data, size, "fuzz.slp", 8192);
        const size_t bytes = static_cast<size_t>(reader.sheetWidth()) * reader.sheetHeight() * 4;
        // calloc: untouched pages of a large sheet cost nothing.
        std::unique_ptr<uint8_t, decltype(&std::free)> sheet(static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1)),
                                                             &std::free);
        if (!sheet) return 0;
        reader.decode(sheet.get(), reader.sheetWidth() * 4, palettes);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
