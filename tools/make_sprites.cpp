// Draws the demo's own unit kinds and writes them as SLP files:
//   walker.slp  a figure with an 8-step walk cycle in five stored directions
//               (front, front-left, left, back-left, back; the engine mirrors
//               the other three), player-coloured tunic and a shadow;
//   house.slp   a static building with a player-coloured flag and a shadow;
//   tree.slp    an oak in the oak-tree palette (palette 2).
// Usage: make_sprites OUTPUT_FOLDER

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/slp_writer.h"

namespace {

using slpw::Pixel;

// Index of a colour of the standard palette's 6 x 6 x 6 cube (levels 0-5).
uint8_t cube(int r, int g, int b) { return static_cast<uint8_t>(36 * r + 6 * g + b); }

struct Canvas {
    int w, h;
    std::vector<Pixel> px;
    Canvas(int w, int h) : w(w), h(h), px(static_cast<size_t>(w) * h) {}

    void set(int x, int y, Pixel p) {
        if (x >= 0 && x < w && y >= 0 && y < h) px[static_cast<size_t>(y) * w + x] = p;
    }
    void color(int x, int y, uint8_t index) { set(x, y, {Pixel::color, index}); }
    // Player-colour shade s (0 darkest): the file stores s + 1.
    void player(int x, int y, int s) { set(x, y, {Pixel::player, static_cast<uint8_t>(s + 1)}); }
    void rect(int x0, int y0, int x1, int y1, uint8_t index) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) color(x, y, index);
    }
    void ellipseShadow(float cx, float cy, float rx, float ry) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
                if (dx * dx + dy * dy <= 1.0f) set(x, y, {Pixel::shadow, 0});
            }
    }
    void disc(float cx, float cy, float r, uint8_t index) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                if (dx * dx + dy * dy <= r * r) color(x, y, index);
            }
    }
};

// One frame of the walker: direction d (0 front ... 4 back), step 0-7.
slpw::Frame walker(int d, int step) {
    const int W = 32, H = 48, footY = 44;
    Canvas c(W, H);
    const float phase = static_cast<float>(step) / 8.0f * 6.2831853f;
    const float swing = std::sin(phase);
    const float side = d == 2 ? 1.0f : (d == 1 || d == 3) ? 0.6f : 0.0f;  // profile share
    const float bob = std::fabs(swing) * 1.0f;
    const int top = static_cast<int>(std::lround(bob));

    c.ellipseShadow(16.0f, footY + 0.5f, 9.0f, 2.6f);

    // Legs: forward-back in profile, lifted in front and back views.
    for (int leg = 0; leg < 2; ++leg) {
        const float s = leg == 0 ? swing : -swing;
        const int baseX = leg == 0 ? 13 : 17;
        const int dx = static_cast<int>(std::lround(-s * 4.0f * side));
        const int lift = static_cast<int>(std::lround(std::fmax(0.0f, s) * 2.0f * (1.0f - side)));
        const int x = baseX + static_cast<int>(std::lround((16 - baseX) * side * 0.7f));
        for (int y = 31 + top; y <= footY - 1 - lift; ++y) {
            const float t = static_cast<float>(y - 31 - top) / (footY - 31 - top);
            const int lx = x + static_cast<int>(std::lround(dx * t));
            c.rect(lx, y, lx + 2, y, cube(1, 1, 2));
        }
        const int fx = x + dx;
        c.rect(fx - (d == 2 ? 1 : 0), footY - 1 - lift, fx + 2, footY - lift, cube(1, 0, 0));
    }

    // Tunic in player colour, lit from the upper left.
    for (int y = 18 + top; y <= 32 + top; ++y)
        for (int x = 10; x <= 21; ++x) {
            const bool edge = x == 10 || x == 21 || y == 32 + top;
            const int shade = edge ? 1 : 6 - (x - 10) / 3 - (y - 18 - top) / 8;
            c.player(x, y, shade < 1 ? 1 : shade);
        }
    c.rect(10, 30 + top, 21, 30 + top, cube(2, 1, 0));  // belt

    // Arms swing against the legs.
    for (int arm = 0; arm < 2; ++arm) {
        const float s = arm == 0 ? -swing : swing;
        const int ax = arm == 0 ? 8 : 22;
        if (d == 2 && arm == 1) continue;  // the far arm is hidden in profile
        const int dx = static_cast<int>(std::lround(-s * 3.0f * side));
        for (int y = 19 + top; y <= 29 + top; ++y) {
            const float t = static_cast<float>(y - 19 - top) / 10.0f;
            const int x = (d == 2 ? 15 : ax) + static_cast<int>(std::lround(dx * t));
            c.rect(x, y, x + 1, y, y > 27 + top ? cube(5, 4, 3) : cube(1, 1, 3));
        }
    }

    // Head: skin, hair, and eyes where the face shows.
    c.disc(16.0f, 12.5f + top, 5.5f, cube(5, 4, 3));
    for (int y = 6 + top; y <= 9 + top; ++y) c.rect(11, y, 21, y, cube(2, 1, 0));
    if (d == 4) {
        c.disc(16.0f, 12.0f + top, 5.0f, cube(2, 1, 0));
    } else if (d == 3) {
        c.disc(17.5f, 12.0f + top, 4.5f, cube(2, 1, 0));
    } else {
        const int shift = static_cast<int>(std::lround(-3.0f * side));
        if (d != 2) c.color(18 + shift, 12 + top, cube(0, 0, 0));
        c.color(14 + shift, 12 + top, cube(0, 0, 0));
        c.color(16 + shift, 15 + top, cube(4, 2, 2));  // mouth
    }
    return slpw::encodeFrame(W, H, c.px, 16, footY);
}

slpw::Frame house() {
    const int W = 96, H = 88;
    Canvas c(W, H);
    c.ellipseShadow(56.0f, 78.0f, 42.0f, 8.0f);
    c.rect(14, 44, 78, 80, cube(4, 3, 2));                    // walls
    for (int y = 44; y <= 80; y += 6) c.rect(14, y, 78, y, cube(3, 2, 1));
    c.rect(40, 58, 52, 80, cube(2, 1, 0));                    // door
    c.color(49, 70, cube(5, 5, 1));
    c.rect(22, 52, 32, 62, cube(1, 2, 4));                    // windows
    c.rect(60, 52, 70, 62, cube(1, 2, 4));
    for (int y = 16; y < 44; ++y) {                           // roof
        const int half = (y - 16) * 46 / 28;
        c.rect(46 - half, y, 46 + half, y, (y / 3) % 2 ? cube(4, 1, 0) : cube(3, 1, 0));
    }
    c.rect(46, 2, 47, 18, cube(1, 1, 1));                     // flag pole
    for (int y = 2; y <= 9; ++y)
        for (int x = 48; x <= 60; ++x) c.player(x, y, 6 - (x - 48) / 3);
    return slpw::encodeFrame(W, H, c.px, 46, 80);
}

slpw::Frame tree() {
    const int W = 56, H = 72;
    Canvas c(W, H);
    c.ellipseShadow(30.0f, 66.0f, 20.0f, 5.0f);
    for (int y = 36; y <= 66; ++y)                            // trunk: bark ramp (96-127)
        c.rect(24, y, 31, y, static_cast<uint8_t>(100 + (y % 5) * 3));
    const float blobs[][3] = {{28, 24, 16}, {16, 30, 11}, {40, 30, 11}, {28, 12, 11}};
    for (const auto& b : blobs)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const float dx = x + 0.5f - b[0], dy = y + 0.5f - b[1];
                const float r2 = dx * dx + dy * dy;
                if (r2 > b[2] * b[2]) continue;
                // Foliage ramp (0-31): lighter towards the upper left.
                const float light = 0.5f - (dx + dy) / (4.0f * b[2]) + ((x * 7 + y * 3) % 5) * 0.04f;
                const int shade = static_cast<int>(std::fmin(31.0f, std::fmax(2.0f, light * 31.0f)));
                c.color(x, y, static_cast<uint8_t>(shade));
            }
    return slpw::encodeFrame(W, H, c.px, 28, 66, 0x20000);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    try {
        std::vector<slpw::Frame> walk;
        for (int d = 0; d < 5; ++d)
            for (int step = 0; step < 8; ++step) walk.push_back(walker(d, step));
        slpw::writeFile(out + "/walker.slp", slpw::write(walk));
        slpw::writeFile(out + "/house.slp", slpw::write({house()}));
        slpw::writeFile(out + "/tree.slp", slpw::write({tree()}));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sprites: %s\n", e.what());
        return 1;
    }
    return 0;
}
