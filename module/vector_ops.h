#pragma once
// Exact component arithmetic behind the Python vector classes and the module
// vector functions. Float classes compute in single precision with a fixed
// summation order; integer classes wrap modulo 2^32 without undefined
// behaviour (signed values are computed in unsigned arithmetic).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <glm/glm.hpp>

namespace vecops {

// Raised by integer division by a zero scalar; the binding maps it to
// ZeroDivisionError.
struct ZeroDivision : std::exception {
    const char* what() const noexcept override { return "integer division by zero"; }
};

template <typename T>
struct Scalar;

template <>
struct Scalar<float> {
    static float add(float a, float b) { return a + b; }
    static float sub(float a, float b) { return a - b; }
    static float mul(float a, float b) { return a * b; }
    static float div(float a, float b) { return a / b; }
    static void checkDivisor(float) {}
};

template <>
struct Scalar<int32_t> {
    static int32_t wrap(uint32_t u) { return static_cast<int32_t>(u); }
    static int32_t add(int32_t a, int32_t b) { return wrap(uint32_t(a) + uint32_t(b)); }
    static int32_t sub(int32_t a, int32_t b) { return wrap(uint32_t(a) - uint32_t(b)); }
    static int32_t mul(int32_t a, int32_t b) { return wrap(uint32_t(a) * uint32_t(b)); }
    // Truncating division; x / -1 is negation modulo 2^32, so INT_MIN / -1 is INT_MIN.
    static int32_t div(int32_t a, int32_t b) { return b == -1 ? wrap(0u - uint32_t(a)) : a / b; }
    static void checkDivisor(int32_t b) {
        if (b == 0) throw ZeroDivision();
    }
};

template <>
struct Scalar<uint32_t> {
    static uint32_t add(uint32_t a, uint32_t b) { return a + b; }
    static uint32_t sub(uint32_t a, uint32_t b) { return a - b; }
    static uint32_t mul(uint32_t a, uint32_t b) { return a * b; }
    static uint32_t div(uint32_t a, uint32_t b) { return a / b; }
    static void checkDivisor(uint32_t b) {
        if (b == 0) throw ZeroDivision();
    }
};

template <typename V, typename Op>
V zip(const V& a, const V& b, Op op) {
    V r(a);
    for (glm::length_t i = 0; i < V::length(); ++i) r[i] = op(a[i], b[i]);
    return r;
}

template <typename V, typename Op>
V zipScalar(const V& a, typename V::value_type s, Op op) {
    V r(a);
    for (glm::length_t i = 0; i < V::length(); ++i) r[i] = op(a[i], s);
    return r;
}

template <typename V>
V add(const V& a, const V& b) {
    return zip(a, b, Scalar<typename V::value_type>::add);
}
template <typename V>
V sub(const V& a, const V& b) {
    return zip(a, b, Scalar<typename V::value_type>::sub);
}
template <typename V>
V mul(const V& a, const V& b) {
    return zip(a, b, Scalar<typename V::value_type>::mul);
}
template <typename V>
V mul(const V& a, typename V::value_type s) {
    return zipScalar(a, s, Scalar<typename V::value_type>::mul);
}
template <typename V>
V div(const V& a, typename V::value_type s) {
    Scalar<typename V::value_type>::checkDivisor(s);
    return zipScalar(a, s, Scalar<typename V::value_type>::div);
}

template <typename V>
bool equal(const V& a, const V& b) {
    for (glm::length_t i = 0; i < V::length(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

// Dot products summed pairwise: (x + y) for two components, (x + y) + z for
// three, (x + y) + (z + w) for four.
inline float dot(const glm::vec2& a, const glm::vec2& b) { return a.x * b.x + a.y * b.y; }
inline float dot(const glm::vec3& a, const glm::vec3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
inline float dot(const glm::vec4& a, const glm::vec4& b) { return (a.x * b.x + a.y * b.y) + (a.z * b.z + a.w * b.w); }

template <typename V>
float length2(const V& v) {
    return dot(v, v);
}
template <typename V>
float length(const V& v) {
    return std::sqrt(dot(v, v));
}
template <typename V>
float distance2(const V& a, const V& b) {
    return length2(sub(b, a));
}
template <typename V>
float distance(const V& a, const V& b) {
    return length(sub(b, a));
}

// Multiplies by the reciprocal of the length: a zero vector gives NaN components.
template <typename V>
V normalize(const V& v) {
    float inv = 1.0f / length(v);
    return mul(v, inv);
}

// Clamps to [-1, 1]; NaN stays NaN.
inline float clampUnit(float c) { return c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c); }

inline float orientedAngle(const glm::vec2& a, const glm::vec2& b) {
    float t = std::acos(clampUnit(dot(a, b)));
    float p = a.x * b.y - b.x * a.y;
    return p > 0.0f ? t : -t;
}

inline float orientedAngle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& ref) {
    float t = std::acos(clampUnit(dot(a, b)));
    glm::vec3 n(a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - b.x * a.y);
    return dot(ref, n) < 0.0f ? -t : t;
}

// Text forms: vec2(1.000000, 2.000000), ivec3(1, -2, 3), uvec2(4294967295, 0).
template <typename T>
struct TextFormat;
template <>
struct TextFormat<float> {
    // Widened to double; every NaN prints as "nan", whatever its sign bit.
    static double arg(float f) { return std::isnan(f) ? std::fabs(double(f)) : double(f); }
    static constexpr const char* fmt[] = {"", "", "vec2(%f, %f)", "vec3(%f, %f, %f)", "vec4(%f, %f, %f, %f)"};
};
template <>
struct TextFormat<int32_t> {
    static int arg(int32_t v) { return v; }
    static constexpr const char* fmt[] = {"", "", "ivec2(%d, %d)", "ivec3(%d, %d, %d)", "ivec4(%d, %d, %d, %d)"};
};
template <>
struct TextFormat<uint32_t> {
    static unsigned arg(uint32_t v) { return v; }
    static constexpr const char* fmt[] = {"", "", "uvec2(%u, %u)", "uvec3(%u, %u, %u)", "uvec4(%u, %u, %u, %u)"};
};

// 4096 bytes hold every result: the widest float component has 47 characters.
constexpr size_t textCapacity = 4096;

// Writes the text form into `buf` (textCapacity bytes) and returns its length.
template <typename V>
size_t format(const V& v, char* buf) {
    using F = TextFormat<typename V::value_type>;
    constexpr glm::length_t n = V::length();
    const char* fmt = F::fmt[n];
    int len;
    if constexpr (n == 2)
        len = std::snprintf(buf, textCapacity, fmt, F::arg(v[0]), F::arg(v[1]));
    else if constexpr (n == 3)
        len = std::snprintf(buf, textCapacity, fmt, F::arg(v[0]), F::arg(v[1]), F::arg(v[2]));
    else
        len = std::snprintf(buf, textCapacity, fmt, F::arg(v[0]), F::arg(v[1]), F::arg(v[2]), F::arg(v[3]));
    return len > 0 ? size_t(len) : 0;
}

template <typename V>
std::string text(const V& v) {
    char buf[textCapacity];
    return std::string(buf, format(v, buf));
}

}  // namespace vecops
