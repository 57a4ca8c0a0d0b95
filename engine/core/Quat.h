#pragma once
// Rotation quaternion with raw components (x, y, z, w). Euler angles are degrees applied Z,
// then X, then Y; positive yaw turns +Z toward +X.

#include <ostream>

#include "engine/core/Vec3.h"

namespace kv {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(const Vec3& deg) { return euler(deg.x, deg.y, deg.z); }
    static Quat angleAxis(float deg, const Vec3& axis);
    // Identity for a zero forward; picks another up when forward is parallel to up.
    static Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3::up());
    static Quat fromToRotation(const Vec3& from, const Vec3& to);
    static Quat slerp(const Quat& a, const Quat& b, float t); // t clamped to [0, 1]
    static Quat slerpUnclamped(const Quat& a, const Quat& b, float t);
    static Quat lerp(const Quat& a, const Quat& b, float t); // t clamped, normalised result
    static Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
    static Quat inverse(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float angle(const Quat& a, const Quat& b); // degrees between two rotations

    // Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const;
    Quat normalized() const;
    bool isFinite() const;

    Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x,
                w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(const Vec3& v) const {
        // v + 2w(u x v) + 2u x (u x v), u = (x, y, z)
        Vec3 u{x, y, z};
        Vec3 t = Vec3::cross(u, v) * 2.0f;
        return v + t * w + Vec3::cross(u, t);
    }
    bool operator==(const Quat&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Quat& q);

} // namespace kv
