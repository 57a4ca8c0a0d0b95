/*
 * Small float vector values for the engine, with their arithmetic and geometry helpers. Binary
 * operators return new values, while the compound forms change the left side and return it. The
 * length-based helpers build on dot and sqrMagnitude, comparing squared lengths where that saves a
 * square root. normalized, angle, project and moveTowards handle near-zero lengths themselves; the
 * plain division operators do not, so a caller dividing by a computed length has to check it
 * first.
 */
#pragma once
// 3D vector. Y is up, +Z forward, +X right.

#include <cmath>
#include <ostream>

#include "engine/core/Mathf.h"

namespace kv {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    bool operator==(const Vec2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    // Exact comparison per component: values that differ by rounding are unequal, and a vector
    // holding NaN does not even equal itself.
    bool operator==(const Vec3&) const = default;
    // No range check: any index other than 0 or 1 reads z.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Zero for vectors too short to normalise.
    Vec3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : Vec3{};
    }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 cross(const Vec3& a, const Vec3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(const Vec3& a, const Vec3& b) { return (a - b).magnitude(); }
    static Vec3 scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Mathf::clamp01(t); }
    static Vec3 lerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
    static Vec3 moveTowards(const Vec3& cur, const Vec3& target, float maxDelta) {
        Vec3 d = target - cur;
        float m = d.magnitude();
        // The zero test matters when maxDelta is negative: at distance 0 the first test fails and
        // the division below would give NaN. From (0,0,0) to (10,0,0) a maxDelta of 3 gives
        // (3,0,0), and 10 or more lands exactly on the target.
        if (m <= maxDelta || m == 0.0f) return target;
        return cur + d / m * maxDelta;
    }
    // Unsigned angle in degrees, 0 when either vector is zero.
    static float angle(const Vec3& a, const Vec3& b) {
        float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        if (d < 1e-15f) return 0.0f;
        // Rounding can push the cosine of nearly parallel vectors just past 1, where acos returns
        // NaN, hence the clamp.
        return std::acos(Mathf::clamp(dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    static float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
        float a = angle(from, to);
        // The sign says on which side of `axis` the turn goes: forward to right about up has cross
        // product (0,1,0) and gives +90, right to forward gives -90. Parallel vectors have a zero
        // cross product and keep the unsigned angle.
        return dot(axis, cross(from, to)) < 0.0f ? -a : a;
    }
    static Vec3 project(const Vec3& v, const Vec3& onNormal) {
        float s = dot(onNormal, onNormal);
        // Dividing by the squared length means onNormal need not be a unit vector. A near-zero one
        // gives zero, so projectOnPlane then returns v unchanged.
        return s < Mathf::Epsilon ? Vec3{} : onNormal * (dot(v, onNormal) / s);
    }
    static Vec3 projectOnPlane(const Vec3& v, const Vec3& normal) { return v - project(v, normal); }
    // Needs a unit normal, as nothing here divides by its length. (1,-1,0) off up: the dot is -1,
    // so 2 is added to y, giving (1,1,0).
    static Vec3 reflect(const Vec3& dir, const Vec3& normal) { return dir - normal * (2.0f * dot(normal, dir)); }
    static Vec3 clampMagnitude(const Vec3& v, float maxLength) {
        float s = v.sqrMagnitude();
        return s > maxLength * maxLength ? v / std::sqrt(s) * maxLength : v;
    }
    // fmin and fmax return the other operand when one is NaN, so a NaN component is dropped here
    // instead of spreading.
    static Vec3 min(const Vec3& a, const Vec3& b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
    static Vec3 max(const Vec3& a, const Vec3& b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
    static Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime);
};

inline Vec3 operator*(float s, const Vec3& v) { return v * s; }
std::ostream& operator<<(std::ostream& os, const Vec3& v);
std::ostream& operator<<(std::ostream& os, const Vec2& v);

} // namespace kv
