#pragma once
// One round of a gun that fires rays (the player's weapons and the enemy gunners alike): its
// direction, bent by the gun's spread, and what it strikes.

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace kv {
class GameObject;
struct RaycastHit;
} // namespace kv

namespace kv::combat {

// The direction of one round fired along `forward`: each axis bent at random by up to
// (100 - accuracy) / 1000. The gun's `currentAccuracy` then drops by `dropPerShot`, not below 0,
// so the next round of the same burst spreads wider.
Vec3 spreadRound(const Vec3& forward, float& currentAccuracy, float dropPerShot);

// Casts one round from `origin` up to `range` metres; the object it struck (with `hit`), or
// nullptr when it met nothing.
GameObject* castRound(const Vec3& origin, const Vec3& direction, float range, RaycastHit& hit);

// The rotation of an effect standing on a surface: its up along the surface's `normal`.
inline Quat onSurface(const Vec3& normal) { return Quat::fromToRotation(Vec3::up(), normal); }

} // namespace kv::combat
