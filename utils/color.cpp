/*
 * Builds colours from hex text, ints or floats and assigns channels from tuples. Constructors
 * reject out-of-range numbers by throwing, while the float tuple setters clamp them through the
 * single-channel setters.
 */
#include "utils/color.h"

#include <stdexcept>

namespace {

const char* const outOfBounds =
    "Parameter out of bounds, please enter float values between 0 and 1 or int values between 0 and 255";

uint8_t checkedByte(int v) {
    if (v < 0 || v > 255) throw std::domain_error(outOfBounds);
    return static_cast<uint8_t>(v);
}

uint8_t checkedFloat(float v) {
    // Written so that NaN fails too.
    if (!(v >= 0.0f && v <= 1.0f)) throw std::domain_error(outOfBounds);
    // The range check must come first, as converting an out-of-range float to a byte is undefined.
    // The fraction is dropped: 0.5 gives 127.
    return Color::toByte(v);
}

// Low eight bits of the base-16 number at the start of the pair.
uint8_t hexPair(const std::string& hex, size_t pos) {
    return static_cast<uint8_t>(std::stoi(hex.substr(pos, 2), nullptr, 16) & 0xFF);
}

}  // namespace

Color::Color(const std::string& hex) {
    // The length test runs first, so hex[0] and the pair positions below exist.
    if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#')
        throw std::invalid_argument("Wrong format, please enter a RGB or RGBA hex color code (e.g. #FFFFFF or #FFFFFFFF)");
    r = hexPair(hex, 1);
    g = hexPair(hex, 3);
    b = hexPair(hex, 5);
    a = hex.size() == 9 ? hexPair(hex, 7) : 255;
}

Color::Color(int r, int g, int b, int a)
    : r(checkedByte(r)), g(checkedByte(g)), b(checkedByte(b)), a(checkedByte(a)) {}

Color::Color(float r, float g, float b, float a)
    : r(checkedFloat(r)), g(checkedFloat(g)), b(checkedFloat(b)), a(checkedFloat(a)) {}

void Color::setRgb(const std::tuple<uint8_t, uint8_t, uint8_t>& rgb) {
    std::tie(r, g, b) = rgb;
}

void Color::setRgbf(const std::tuple<float, float, float>& rgbf) {
    // Clamps instead of throwing: 1.5 is stored as 255.
    setRf(std::get<0>(rgbf));
    setGf(std::get<1>(rgbf));
    setBf(std::get<2>(rgbf));
}

void Color::setRgba(const std::tuple<uint8_t, uint8_t, uint8_t, uint8_t>& rgba) {
    std::tie(r, g, b, a) = rgba;
}

void Color::setRgbaf(const std::tuple<float, float, float, float>& rgbaf) {
    setRf(std::get<0>(rgbaf));
    setGf(std::get<1>(rgbaf));
    setBf(std::get<2>(rgbaf));
    setAf(std::get<3>(rgbaf));
}
