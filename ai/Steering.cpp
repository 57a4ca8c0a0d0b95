/*
 * Turns a transform part of the way toward a point, then pushes it along its new forward axis.
 */
#include "ai/Steering.h"

#include "engine/core/Quat.h"
#include "engine/core/Transform.h"

namespace kv::ai {

void steerToward(Transform& t, const Vec3& p, float rotSpeed, float moveSpeed, float dt) {
    const Vec3 d = p - t.position();
    // The test is on squared length, so 1e-8 means 0.0001 units.
    if (d.sqrMagnitude() > 1e-8f) t.setRotation(Quat::slerp(t.rotation(), Quat::lookRotation(d), rotSpeed * dt));
    t.setPosition(t.position() + t.forward() * (moveSpeed * dt));
}

} // namespace kv::ai
