/*
 * Places what a dying object leaves behind, using one pose read before anything is created, so the
 * replacement and the explosion share the same spot; a null template leaves nothing.
 */
#include "combat/HealthChange.h"

#include "combat/HealthAuthority.h"
#include "engine/core/GameObject.h"

namespace kv::combat {

void leaveRemains(const GameObject& obj, const Remains& remains, bool shared, bool offline) {
    const Vec3 pos = obj.transform().position();
    const Quat rot = obj.transform().rotation();
    auto leave = [&](const Template* t) {
        if (shared) spawnShared(t, pos, rot, obj, offline);
        else spawnLocal(t, pos, rot);
    };
    if (remains.replaceWhenDead) leave(remains.deadReplacement);
    if (remains.makeExplosion) leave(remains.explosion);
}

} // namespace kv::combat
