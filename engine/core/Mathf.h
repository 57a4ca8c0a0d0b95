#pragma once
// Scalar helpers. Angles are in degrees unless a name says otherwise.

#include <cmath>
#include <cstdint>
#include <limits>

namespace kv::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;

// Defined for reversed bounds: below `lo` gives `lo`, otherwise above `hi` gives `hi`.
inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }
// 1 for zero and positive values, as the game's sign tests expect.
inline float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline float moveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + sign(target - cur) * maxDelta;
}
inline float repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// Shortest signed difference between two angles, in (-180, 180].
inline float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
inline float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }
inline float moveTowardsAngle(float cur, float target, float maxDelta) {
    float d = deltaAngle(cur, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return moveTowards(cur, cur + d, maxDelta);
}
inline bool approximately(float a, float b) {
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());

// Float to int: truncates toward zero and saturates; NaN gives 0. Never undefined behaviour.
inline int toIntSaturating(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
inline int roundToInt(float v) { return toIntSaturating(std::nearbyint(v)); }
inline int floorToInt(float v) { return toIntSaturating(std::floor(v)); }
inline int ceilToInt(float v) { return toIntSaturating(std::ceil(v)); }

} // namespace kv::Mathf
