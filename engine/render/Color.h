/*
 * Holds a colour as four plain floats with named constants and per-channel arithmetic. The
 * operators treat alpha like the other channels and clamp nothing, so results can leave [0, 1].
 * lerp depends on this, since its difference of two colours may be negative.
 */
#pragma once
// An RGBA colour with float channels, normally in [0, 1].

#include <ostream>

namespace kv {

struct Color {
    // A default colour has alpha 0 and equals clear(), whereas building one from three channels
    // gives alpha 1.
    float r = 0, g = 0, b = 0, a = 0;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // The green and blue channels are 235 / 255 and 4 / 255, so this differs from a pure (1, 1,
    // 0).
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color grey() { return gray(); }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Multiplying by white() leaves a colour unchanged.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Compares floats exactly: colours that differ only by rounding are unequal.
    bool operator==(const Color&) const = default;

    // t clamped to [0, 1].
    static Color lerp(const Color& from, const Color& to, float t);
    // Hue, saturation and value in [0, 1] (hue wraps); alpha 1.
    static Color hsvToRgb(float h, float s, float v);
};

std::ostream& operator<<(std::ostream& os, const Color& c);

} // namespace kv
