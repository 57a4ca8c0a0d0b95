/*
 * Blends colours, converts hue, saturation and value to RGB, and prints colours as text.
 */
#include "engine/render/Color.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace kv {

Color Color::lerp(const Color& from, const Color& to, float t) {
    t = Mathf::clamp01(t);
    return from + (to - from) * t;
}

Color Color::hsvToRgb(float h, float s, float v) {
    if (!std::isfinite(h)) h = 0;
    // Wraps hue into one turn: 1.25 and -0.75 both become 0.25.
    h -= std::floor(h);
    s = Mathf::clamp01(s);
    v = Mathf::clamp01(v);
    float sector = h * 6.0f;
    // h = 0.5 gives sector 3 and f = 0, so with s = v = 1 the result is (0, 1, 1), cyan. A tiny
    // negative h can round to exactly 1 in the wrap, making sector 6; the % 6 brings it back to
    // case 0, red.
    int i = static_cast<int>(sector) % 6;
    float f = sector - std::floor(sector);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
    }
}

std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

} // namespace kv
