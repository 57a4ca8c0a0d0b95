/*
 * Moves values smoothly toward a target, and builds, blends, compares and converts rotations.
 * Nothing is kept between calls: the velocity of smoothDamp belongs to the caller, who passes the
 * same variable back each step. Blends and basis conversions finish in normalized, which turns a
 * degenerate quaternion into identity, and rotateTowards relies on angle returning an exact zero
 * for near-equal rotations.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace kv {

// Steps a critically damped spring, with a polynomial in place of exp(x). From 0 to 10 at rest,
// with smoothTime 1 and deltaTime 0.1: omega 2, x 0.2, e about 0.819, temp -2, so out is 10 - 12 *
// 0.819, about 0.17, and velocity about 3.28.
float Mathf::smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    change = clamp(change, -maxChange, maxChange);
    // With a speed limit this is a nearer, temporary target; original keeps the real one for the
    // overshoot test. The default infinite maxSpeed leaves the target as it was, up to rounding.
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never overshoot the original target.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        // out already equals original, so velocity becomes zero; the deltaTime test avoids 0 / 0.
        velocity = deltaTime > 0.0f ? (out - original) / deltaTime : 0.0f;
    }
    return out;
}

// Each axis is damped and stopped at its target independently, with no speed limit.
Vec3 Vec3::smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime) {
    return {Mathf::smoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
            Mathf::smoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
            Mathf::smoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}

std::ostream& operator<<(std::ostream& os, const Vec3& v) { return os << '(' << v.x << ", " << v.y << ", " << v.z << ')'; }
std::ostream& operator<<(std::ostream& os, const Vec2& v) { return os << '(' << v.x << ", " << v.y << ')'; }
std::ostream& operator<<(std::ostream& os, const Quat& q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

Quat Quat::angleAxis(float deg, const Vec3& axis) {
    Vec3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    // Quaternions hold half the angle: 90 degrees about up gives (0, 0.707, 0, 0.707).
    float h = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    // Applied Z, then X, then Y: q = qy * qx * qz.
    return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) * angleAxis(zDeg, Vec3::forward());
}

namespace {

// Expects orthonormal axes. Each branch solves first for a component that is safely large, where s
// is four times that component, so the divisions stay away from zero. A half turn about Y has
// diagonal (-1, 1, -1): the trace is -1, the m11 branch gives s = 4 and y = 1.
Quat fromBasis(const Vec3& xa, const Vec3& ya, const Vec3& za) {
    // Columns are the rotated axes.
    float m00 = xa.x, m01 = ya.x, m02 = za.x;
    float m10 = xa.y, m11 = ya.y, m12 = za.y;
    float m20 = xa.z, m21 = ya.z, m22 = za.z;
    float tr = m00 + m11 + m22;
    Quat q;
    if (tr > 0.0f) {
        float s = std::sqrt(tr + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

} // namespace

Quat Quat::lookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f || !f.isFinite()) return identity();
    Vec3 r = Vec3::cross(up, f);
    if (r.sqrMagnitude() < 1e-10f) {
        // Forward parallel to up: any right vector perpendicular to forward will do.
        r = Vec3::cross(std::fabs(f.y) < 0.99f ? Vec3::up() : Vec3::forward(), f);
        if (r.sqrMagnitude() < 1e-10f) r = Vec3::right();
    }
    r = r.normalized();
    // Recomputed from f and r, so the caller's up need not be perpendicular to forward.
    Vec3 u = Vec3::cross(f, r);
    return fromBasis(r, u, f);
}

Quat Quat::fromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    float d = Vec3::dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    // Opposite directions have no usable cross product, so any axis perpendicular to a serves; up
    // replaces right when a lies along right.
    if (d <= -1.0f + 1e-6f) {
        Vec3 axis = Vec3::cross(Vec3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vec3::cross(Vec3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::cross(a, b);
    // (sin, 1 + cos) of the full angle is proportional to (sin, cos) of the half angle, so
    // normalising gives the rotation without trigonometry.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quat Quat::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f || !std::isfinite(m)) return identity();
    return {x / m, y / m, z / m, w / m};
}

bool Quat::isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }

Quat Quat::slerpUnclamped(const Quat& a, const Quat& bIn, float t) {
    Quat b = bIn;
    float d = dot(a, b);
    // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // sin(th) nears zero here, so a straight blend replaces the division by it.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}.normalized();
    }
    float th = std::acos(Mathf::clamp(d, -1.0f, 1.0f));
    float s = std::sin(th);
    float wa = std::sin((1.0f - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat Quat::slerp(const Quat& a, const Quat& b, float t) { return slerpUnclamped(a, b, Mathf::clamp01(t)); }

Quat Quat::lerp(const Quat& a, const Quat& bIn, float t) {
    t = Mathf::clamp01(t);
    Quat b = dot(a, bIn) < 0.0f ? Quat{-bIn.x, -bIn.y, -bIn.z, -bIn.w} : bIn;
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}.normalized();
}

float Quat::angle(const Quat& a, const Quat& b) {
    float d = std::fabs(dot(a.normalized(), b.normalized()));
    // Rotations within about 0.16 degrees count as equal.
    if (d > 1.0f - 1e-6f) return 0.0f;
    return std::acos(std::min(d, 1.0f)) * 2.0f * Mathf::Rad2Deg;
}

Quat Quat::rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float a = angle(from, to);
    if (a == 0.0f) return to;
    // With 90 degrees to go and maxDegrees 30, t is 1/3. A negative maxDegrees turns away from the
    // target.
    return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / a));
}

Vec3 Quat::eulerAngles() const {
    Quat q = normalized();
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    // Rounding can push the value just past 1, where asin would return NaN.
    float sx = Mathf::clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx), ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // At a pitch of about 90 degrees up or down, yaw and roll turn about the same axis, so
        // roll is set to zero and yaw carries both.
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    auto wrap = [](float rad) {
        float d = rad * Mathf::Rad2Deg;
        d = std::fmod(d, 360.0f);
        if (d < 0.0f) d += 360.0f;
        // A tiny negative angle plus 360 can round to exactly 360, which must become 0.
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

} // namespace kv
