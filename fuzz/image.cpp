// libFuzzer target: ut::loadImage on any bytes, the path of every image file
// the engine reads (textures, terrain textures, sprite sheets). Seeds:
// fuzz/image_seeds.py. Run: scripts/fuzz image [SECONDS].

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "utils/ut.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    try {
        auto surface = ut::loadImage(rw, "input");
        // Read every row the decoder says it wrote.
        const auto* pixels = static_cast<const volatile uint8_t*>(surface->pixels);
        uint8_t sum = 0;
        for (int y = 0; y < surface->h; ++y)
            sum = uint8_t(sum + pixels[size_t(y) * surface->pitch] +
                          pixels[size_t(y) * surface->pitch + size_t(surface->w) * surface->format->BytesPerPixel - 1]);
        (void)sum;
    } catch (const std::runtime_error&) {
    }
    if (rw) SDL_RWclose(rw);
    return 0;
}
