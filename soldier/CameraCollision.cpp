/*
 * Each frame casts a line from the parent to the farthest camera position, takes a distance from
 * the result and eases the camera toward it. The direction comes from the local position the
 * camera has in awake().
 */
#include "soldier/CameraCollision.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace kv {

void CameraCollision::awake() {
    const Vec3 local = transform().localPosition();
    dollyDir = local.normalized();
    distance = local.magnitude();
}

void CameraCollision::update() {
    Transform* parent = transform().parent();
    if (!parent) return;
    const Vec3 desired = parent->transformPoint(dollyDir * maxDistance);
    RaycastHit hit;
    if (Physics::linecast(parent->position(), desired, hit)) {
        // A hit at 4 gives 3.6. With a minDistance of 1, a hit at 0.5 gives 0.45, which is raised
        // to 1.
        distance = Mathf::clamp(hit.distance * 0.9f, minDistance, maxDistance);
    } else {
        distance = maxDistance;
    }
    transform().setLocalPosition(Vec3::lerp(transform().localPosition(), dollyDir * distance, Time::deltaTime() * smooth));
}

} // namespace kv
