/*
 * Finds and reads the engine's files and turns them into text, palettes and surfaces, with SDL
 * objects handed out in shared pointers that free them. Loading an image by path opens a stream
 * and passes it to the stream overload, which measures it, has the header checked, rewinds,
 * decodes, and compares the result with the header. Failures mostly throw, but readFile returns an
 * empty string once the file is open.
 */
#include "utils/ut.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "utils/color.h"

namespace ut {

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so a failed open never reaches
// SDL_RWclose.
struct RWCloser {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};

// Next decimal integer after *p (blanks skipped); 0 when there is none. Keeps
// the low eight bits.
uint8_t nextByte(const char*& p) {
    char* end = nullptr;
    long long v = std::strtoll(p, &end, 10);
    // p stays where it is when no number is found, so the rest of the line reads as 0 too: "12 x
    // 7" gives 12, 0, 0.
    if (end == p) return 0;
    p = end;
    // Values outside a byte wrap instead of saturating: 300 gives 44 and -1 gives 255.
    return static_cast<uint8_t>(v & 0xFF);
}

}  // namespace

std::shared_ptr<SDL_Surface> SDL_make_shared(SDL_Surface* surface) {
    // The shared_ptr constructor calls the deleter itself if it cannot allocate.
    return std::shared_ptr<SDL_Surface>(surface, [](SDL_Surface* s) { SDL_FreeSurface(s); });
}

std::shared_ptr<SDL_Palette> SDL_make_shared(SDL_Palette* palette) {
    // A shared_ptr built from a null pointer with a deleter still runs that deleter, and
    // loadPalette wraps the allocation before testing it, hence the check.
    return std::shared_ptr<SDL_Palette>(palette, [](SDL_Palette* p) {
        if (p) SDL_FreePalette(p);
    });
}

std::string sourcePath(const std::string& relative) {
    const char* root = std::getenv("ZIRV_SOURCE_PATH");
    // An empty variable counts as unset, which also makes path.back() valid below.
    if (!root || !*root) throw std::runtime_error(
            "The environment variable ZIRV_SOURCE_PATH is not set: set it to the engine's source folder, "
            "the one that holds shaders/ and res/palettes/ (./scripts/run sets it)");
    std::string path(root);
    if (!relative.empty()) {
        if (path.back() != '/') path += '/';
        path += relative;
    }
    return path;
}

// Throws if the file cannot be opened. An empty result stands alike for an empty file, an unknown
// size and a short read.
std::string readFile(const std::string& path) {
    std::unique_ptr<SDL_RWops, RWCloser> rw(SDL_RWFromFile(path.c_str(), "rb"));
    if (!rw) throw std::runtime_error(SDL_GetError());

    Sint64 size = SDL_RWsize(rw.get());
    std::string text;
    if (size < 0 || static_cast<Uint64>(size) >= text.max_size()) return {};
    text.resize(static_cast<size_t>(size));

    size_t done = 0;
    // One read may deliver fewer bytes than asked, so it repeats until the text is full or a read
    // brings nothing.
    while (done < text.size()) {
        size_t got = SDL_RWread(rw.get(), &text[done], 1, text.size() - done);
        if (got == 0) break;
        done += got;
    }
    if (done != text.size()) return {};

    // The text ends at the first zero byte.
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::shared_ptr<SDL_Palette> loadPalette(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::getline(in, line);  // format name
    std::getline(in, line);  // version
    // A file that ends before its third line has no count (stoi then throws
    // std::invalid_argument, as for a count that is no number).
    if (!std::getline(in, line)) line.clear();
    // stoi stops at the first character after the digits, so a carriage return left by the binary
    // mode does no harm.
    int count = std::stoi(line);
    if (count < 1) throw std::runtime_error("Palette " + path + " has no colours (count " + std::to_string(count) + ")");
    // Every colour takes at least its line end, so the rest of the file bounds
    // the count before anything is allocated.
    const std::streamoff colourStart = in.eof() ? std::streamoff(-1) : std::streamoff(in.tellg());
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff fileEnd = in.tellg();
    const std::streamoff left = colourStart < 0 || fileEnd < colourStart ? 0 : fileEnd - colourStart;
    // Example: a count of 3 passes with three bare line ends, giving three black colours, but not
    // with two bytes.
    if (count > left)
        throw std::runtime_error("Palette " + path + " has a count of " + std::to_string(count) +
                                 " colours that its " + std::to_string(left) + " bytes of colour lines cannot hold");
    // colourStart is not -1 here: that case makes left 0, and a count of at least 1 has then
    // thrown.
    in.seekg(colourStart);

    auto palette = SDL_make_shared(SDL_AllocPalette(count));
    if (!palette) throw std::runtime_error("Cannot allocate the palette of " + path + ": " + SDL_GetError());

    SDL_Color* colors = palette->colors;
    // Clearing the line matters because a failed getline can leave the previous text in it, which
    // would repeat the last colour.
    for (int i = 0; i < count; ++i) {
        // A missing line or number reads as 0.
        if (!std::getline(in, line)) line.clear();
        const char* p = line.c_str();
        colors[i].r = nextByte(p);
        colors[i].g = nextByte(p);
        colors[i].b = nextByte(p);
        // Text after the third number is ignored, so a fourth value cannot change the alpha.
        colors[i].a = 255;
    }
    return palette;
}

// The masks put red in the lowest byte of the pixel value and alpha in the highest; on a
// little-endian machine the bytes therefore lie in memory as r, g, b, a, the order of Color.
std::shared_ptr<SDL_Surface> createSurface(int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurface(0, width, height, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (!surface) throw std::runtime_error(SDL_GetError());
    return SDL_make_shared(surface);
}

std::shared_ptr<SDL_Surface> loadImage(const std::string& path, int maxSide) {
    std::unique_ptr<SDL_RWops, RWCloser> rw(SDL_RWFromFile(path.c_str(), "rb"));
    if (!rw) throw std::runtime_error(SDL_GetError());
    return loadImage(rw.get(), path, maxSide);
}

// The image starts at the stream's current position, not at its beginning, and only the bytes from
// there to the end count as its size. The stream is left open for its owner to close.
std::shared_ptr<SDL_Surface> loadImage(SDL_RWops* stream, const std::string& name, int maxSide) {
    // Always throws, and leaves the same message as SDL's error. The "%s" keeps percent signs in
    // the name or reason from being read as formats.
    const auto fail = [&name](const std::string& reason) {
        SDL_SetError("%s", ("Cannot load image " + name + ": " + reason).c_str());
        throw std::runtime_error(SDL_GetError());
    };
    if (!stream) throw std::runtime_error(SDL_GetError());
    const Sint64 start = SDL_RWtell(stream);
    const Sint64 end = SDL_RWseek(stream, 0, RW_SEEK_END);
    if (start < 0 || end < start || SDL_RWseek(stream, start, RW_SEEK_SET) != start)
        fail("the file cannot be measured");
    const uint64_t fileSize = static_cast<uint64_t>(end - start);

    unsigned char head[imageHeaderBytes] = {};
    size_t got = 0;
    // An empty stream asks for 0 bytes and skips the loop; the header check then refuses it as an
    // unknown format.
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(fileSize, sizeof head));
    while (got < wanted) {
        const size_t n = SDL_RWread(stream, head + got, 1, wanted - got);
        if (n == 0) fail("the file cannot be read");
        got += n;
    }
    ImageHeader header;
    try {
        header = readImageHeader(head, got, fileSize, maxSide);
    } catch (const std::runtime_error& e) {
        fail(e.what());
    }
    // The decoder has to see the signature again, so the bytes read for the check are rewound.
    if (SDL_RWseek(stream, start, RW_SEEK_SET) != start) fail("the file cannot be read");

    SDL_Surface* decoded = header.format == ImageFormat::PNG ? IMG_LoadPNG_RW(stream) : IMG_LoadBMP_RW(stream);
    if (!decoded) throw std::runtime_error(SDL_GetError());
    // Wrapped before the comparison, so that the surface is freed when fail throws.
    auto surface = SDL_make_shared(decoded);
    // The limits were checked on the header's size, so they hold for the surface only if both
    // sizes agree.
    if (surface->w != header.width || surface->h != header.height)
        fail("the decoder's size differs from the header's");
    return surface;
}

// Writes straight into the pixel memory without locking, so a surface that SDL requires to be
// locked must be locked by the caller. A position outside is logged and ignored.
void setPixel(const std::shared_ptr<SDL_Surface>& surface, int x, int y, const Color& color) {
    Uint32 value = SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a);
    if (x < 0 || x >= surface->w || y < 0 || y >= surface->h) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Trying to set a pixel outside of the surface");
        return;
    }
    const int bytes = surface->format->BytesPerPixel;
    // Rows are pitch bytes apart, which may exceed width times pixel size: with 3-byte pixels,
    // width 5 and pitch 16, pixel (2, 1) is at 16 + 6 = 22.
    Uint8* at = static_cast<Uint8*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch +
                static_cast<size_t>(x) * bytes;
    switch (bytes) {
    case 1: *at = static_cast<Uint8>(value); break;
    case 2: {
        Uint16 v = static_cast<Uint16>(value);
        // memcpy makes no demand on the alignment of the target address.
        std::memcpy(at, &v, 2);
        break;
    }
    case 3:
        // The pixel value's three low bytes in the machine's byte order.
        if (SDL_BYTEORDER == SDL_BIG_ENDIAN) {
            at[0] = static_cast<Uint8>(value >> 16);
            at[1] = static_cast<Uint8>(value >> 8);
            at[2] = static_cast<Uint8>(value);
        } else {
            at[0] = static_cast<Uint8>(value);
            at[1] = static_cast<Uint8>(value >> 8);
            at[2] = static_cast<Uint8>(value >> 16);
        }
        break;
    default: std::memcpy(at, &value, 4); break;
    }
}

}  // namespace ut
