/*
 * Each frame casts one ray along the object's forward axis, picks an effect by the tag of the
 * surface hit, and schedules the object's removal.
 */
#include "combat/BulletScript.h"

#include "battle/names.h"
#include "combat/HealthAuthority.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace kv {

namespace {
constexpr float Lifetime = 0.1f;
}

void BulletScript::update() {
    Transform& t = transform();
    RaycastHit h;
    // The mask is inverted, so the ray tests the layers that ignoreLayer leaves out.
    if (Physics::raycast(t.position(), t.forward(), h, maxDistance, ~ignoreLayer)) {
        // Written on a hit only; a miss keeps the earlier value.
        hit = h;
        GameObject* surface = h.gameObject();
        if (decalHitWall && surface) {
            const Quat facing = Quat::lookRotation(h.normal);
            // The wall mark is lifted off the surface along its normal: a floor at height 2 with
            // floatInfrontOfWall 0.01 puts it at 2.01.
            if (surface->compareTag(names::tag::LevelPart))
                combat::spawnLocal(decalHitWall, h.point + h.normal * floatInfrontOfWall, facing);
            else if (surface->compareTag(names::tag::Dummie))
                combat::spawnLocal(bloodEffect, h.point, facing);
        }
        scene().destroy(&gameObject());
    }
    // The earliest removal time holds, so this is 0.1 s after the first frame.
    scene().destroy(&gameObject(), Lifetime);
}

} // namespace kv
