#pragma once
// The enemies' steering push: turn part of the way toward a point, then move forward.

#include "engine/core/Vec3.h"

namespace kv {

class Transform;

namespace ai {

// Rotation = spherical interpolation toward looking at `p` by `rotSpeed` x `dt`; position +=
// the new forward x `moveSpeed` x `dt`. A point at the transform itself gives no direction, so
// the turn is skipped (the push still happens).
void steerToward(Transform& t, const Vec3& p, float rotSpeed, float moveSpeed, float dt);

} // namespace ai
} // namespace kv
