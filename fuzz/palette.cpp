// libFuzzer target: any bytes as a JASC-PAL palette file (ut::loadPalette).
// Seeds: fuzz/palette_seeds.py. Run: scripts/fuzz palette [SECONDS].

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "utils/ut.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/zirv_fuzz_palette_" + std::to_string(getpid()) + ".pal";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    try {
        auto palette = ut::loadPalette(path);
        if (palette && palette->ncolors > 0) {
            volatile uint8_t sink = palette->colors[palette->ncolors - 1].r;
            (void)sink;
        }
    } catch (const std::exception&) {
    }
    return 0;
}
