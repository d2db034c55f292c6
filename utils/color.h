#pragma once
// A colour of four bytes r, g, b, a, laid out like SDL_Color and like a
// red-first 32-bit pixel.

#include <cstdint>
#include <string>
#include <tuple>

class Color {
public:
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    // Transparent black.
    Color() = default;
    // "#RRGGBB" (alpha 255) or "#RRGGBBAA".
    explicit Color(const std::string& hex);
    // Bytes 0-255; anything else throws std::domain_error.
    Color(int r, int g, int b, int a = 255);
    // Floats in [0, 1]; anything else (NaN included) throws std::domain_error.
    Color(float r, float g, float b, float a = 1.0f);

    float getRf() const { return toFloat(r); }
    float getGf() const { return toFloat(g); }
    float getBf() const { return toFloat(b); }
    float getAf() const { return toFloat(a); }

    // Store the converted byte (clamped to [0, 1], NaN as 0) and return it as a float.
    float setRf(float v) { return toFloat(r = toByteClamped(v)); }
    float setGf(float v) { return toFloat(g = toByteClamped(v)); }
    float setBf(float v) { return toFloat(b = toByteClamped(v)); }
    float setAf(float v) { return toFloat(a = toByteClamped(v)); }

    std::tuple<uint8_t, uint8_t, uint8_t> getRgb() const { return {r, g, b}; }
    void setRgb(const std::tuple<uint8_t, uint8_t, uint8_t>& rgb);
    std::tuple<float, float, float> getRgbf() const { return {getRf(), getGf(), getBf()}; }
    void setRgbf(const std::tuple<float, float, float>& rgbf);
    std::tuple<uint8_t, uint8_t, uint8_t, uint8_t> getRgba() const { return {r, g, b, a}; }
    void setRgba(const std::tuple<uint8_t, uint8_t, uint8_t, uint8_t>& rgba);
    std::tuple<float, float, float, float> getRgbaf() const { return {getRf(), getGf(), getBf(), getAf()}; }
    void setRgbaf(const std::tuple<float, float, float, float>& rgbaf);

    bool operator==(const Color& other) const { return word() == other.word(); }
    bool operator!=(const Color& other) const { return !(*this == other); }

    static float toFloat(uint8_t v) { return static_cast<float>(v) / 255.0f; }
    // trunc(v * 255) for v in [0, 1].
    static uint8_t toByte(float v) { return static_cast<uint8_t>(v * 255.0f); }
    static uint8_t toByteClamped(float v) { return toByte(v > 1.0f ? 1.0f : (v >= 0.0f ? v : 0.0f)); }

private:
    uint32_t word() const {
        return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    }
};

static_assert(sizeof(Color) == 4, "Color must have the layout of four bytes");
