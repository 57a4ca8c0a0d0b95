/*
 * Eases the camera's yaw and height toward the target's each frame, then places it straight behind
 * along the eased yaw. Without a target it stays where it is.
 */
#include "soldier/smooth.h"

#include "engine/core/Mathf.h"
#include "engine/core/Quat.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace kv {

void smooth::lateUpdate() {
    Transform* t = target.get();
    if (!t) return;
    Transform& self = transform();
    const float dt = Time::deltaTime();
    const float wantedYaw = t->eulerAngles().y;
    const float wantedHeight = t->position().y + height;
    // lerpAngle takes the short way round: from 350 to 10 degrees it turns through 20, not back
    // through 340.
    const float yaw = Mathf::lerpAngle(self.eulerAngles().y, wantedYaw, rotationDamping * dt);
    const float h = Mathf::lerp(self.position().y, wantedHeight, heightDamping * dt);
    Vec3 p = t->position() - (Quat::euler(0, yaw, 0) * Vec3::forward()) * distance;
    p.y = h;
    self.setPosition(p);
    self.lookAt(t->position());
}

} // namespace kv
