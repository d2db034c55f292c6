// SLP decoding throughput, in MB of sheet written per second, against a
// plain memcpy of a buffer of the same sheet size in the same run. The file
// holds 500 sprites of 64 x 64 pixels mixing every kind of run (palette
// copies and fills, player colour, shadow, transparent skips), about as
// dense as unit sprites are. Figures are medians of repeats.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include <unistd.h>

#include "tools/slp_writer.h"
#include "unit/slp_reader.h"
#include "unit/unit_asset.h"

namespace {

using Clock = std::chrono::steady_clock;

// A sprite-like figure: an outlined body of palette shades, a player-colour
// band, a shadow under it and transparency around.
slpw::Frame sprite(int seed) {
    using slpw::Pixel;
    const int n = 64;
    std::vector<Pixel> px(n * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (x - 32) / 20.0f, dy = (y - 30) / 26.0f;
            const float r = dx * dx + dy * dy;
            Pixel& p = px[y * n + x];
            if (y > 54 && std::fabs(x - 32) < 22 - (y - 54) * 2) {
                p = {Pixel::shadow, 0};
            } else if (r < 1.0f) {
                if (y > 24 && y < 34)
                    p = {Pixel::player, static_cast<uint8_t>(1 + (x / 8) % 6)};
                else if (r > 0.85f)
                    p = {Pixel::color, 0};
                else  // shades change every few pixels: short runs and copies
                    p = {Pixel::color, static_cast<uint8_t>(40 + ((x + seed) / 3 + y / 5 + (x * y + seed) % 3) % 60)};
            }
        }
    return slpw::encodeFrame(n, n, px, 32, 60);
}

// Median seconds of one call of f, over repeats of at least 30 ms each.
double medianSeconds(const std::function<void()>& f) {
    int batch = 1;
    for (;;) {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i) f();
        if (std::chrono::duration<double>(Clock::now() - t0).count() > 0.03) break;
        batch *= 2;
    }
    std::vector<double> times;
    for (int r = 0; r < 15; ++r) {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i) f();
        times.push_back(std::chrono::duration<double>(Clock::now() - t0).count() / batch);
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    std::vector<slpw::Frame> frames;
    for (int i = 0; i < 500; ++i) frames.push_back(sprite(i));
    const slpw::Bytes file = slpw::write(frames);

    std::vector<std::shared_ptr<SDL_Palette>> palettes;
    for (int k = 0; k < 7; ++k) {
        auto p = std::shared_ptr<SDL_Palette>(SDL_AllocPalette(256), SDL_FreePalette);
        for (int i = 0; i < 256; ++i) p->colors[i] = {Uint8(i), Uint8(k), Uint8(255 - i), 255};
        palettes.push_back(p);
    }

    const slp::Reader probe(file.data(), file.size(), "bench.slp");
    const int w = probe.sheetWidth(), h = probe.sheetHeight();
    const size_t bytes = static_cast<size_t>(w) * h * 4;
    std::vector<uint8_t> sheet(bytes), source(bytes, 1);
    volatile uint8_t sink = 0;

    const double decode = medianSeconds([&] {
        const slp::Reader reader(file.data(), file.size(), "bench.slp");
        std::memset(sheet.data(), 0, bytes);
        reader.decode(sheet.data(), w * 4, palettes);
        sink = sink + sheet[bytes / 2];
    });
    const double copy = medianSeconds([&] {
        std::memcpy(sheet.data(), source.data(), bytes);
        sink = sink + sheet[bytes / 3];
    });

    // The engine's whole read: the file from the page cache into a surface.
    const std::string path = std::filesystem::temp_directory_path() / ("zirv_bench_" + std::to_string(getpid()) + ".slp");
    slpw::writeFile(path, file);
    std::vector<UnitAsset::Frame> out;
    double load = -1;
    try {
        UnitAsset::loadSLP(path, out);  // fills the palette table once
        load = medianSeconds([&] {
            out.clear();
            auto surface = UnitAsset::loadSLP(path, out);
            sink = sink + static_cast<uint8_t*>(surface->pixels)[bytes / 2];
        });
    } catch (const std::exception& e) {
        std::printf("loadSLP not measured: %s\n", e.what());
    }
    std::filesystem::remove(path);

    const double mb = bytes / 1e6;
    std::printf("sheet %d x %d (%.1f MB) from a file of %.2f MB, 500 sprites of 64 x 64\n", w, h, mb, file.size() / 1e6);
    std::printf("  memcpy of the sheet size   %8.3f ms  %8.0f MB/s\n", copy * 1e3, mb / copy);
    std::printf("  decode (zeroed sheet)      %8.3f ms  %8.0f MB/s  memcpy/decode time ratio %.3f\n", decode * 1e3,
                mb / decode, copy / decode);
    if (load > 0)
        std::printf("  UnitAsset::loadSLP (file)  %8.3f ms  %8.0f MB/s  memcpy/load time ratio %.3f\n", load * 1e3,
                    mb / load, copy / load);
    return 0;
}
