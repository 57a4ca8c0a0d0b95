/*
 * Bends a gun's aim into the direction of one round and casts it as a ray.
 */
#include "combat/Hitscan.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace kv::combat {

Vec3 spreadRound(const Vec3& forward, float& currentAccuracy, float dropPerShot) {
    // Accuracy 80 gives s = 0.02 and accuracy 100 gives no spread. A drop of 5 per shot makes the
    // next round 75, or 0.025. The bent direction is not normalised here.
    const float s = (100.0f - currentAccuracy) / 1000.0f;
    Vec3 direction = forward;
    // Drawn x, then y, then z: a seeded battle keeps its rounds.
    direction.x += Random::range(-s, s);
    direction.y += Random::range(-s, s);
    direction.z += Random::range(-s, s);
    currentAccuracy = std::max(0.0f, currentAccuracy - dropPerShot);
    return direction;
}

GameObject* castRound(const Vec3& origin, const Vec3& direction, float range, RaycastHit& hit) {
    if (!Physics::raycast(origin, direction, hit, range)) return nullptr;
    return hit.gameObject();
}

} // namespace kv::combat
