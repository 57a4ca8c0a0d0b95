/*
 * Moves an object in a straight line toward the target last given by Seek, then replaces it with a
 * local explosion. Without a target, or once the target is gone, it stays where it is.
 */
#include "combat/SeekerAi.h"

#include "combat/HealthAuthority.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace kv {

void SeekerAi::describe(Operations<SeekerAi>& ops) { ops.message("Seek", &SeekerAi::Seek); }

void SeekerAi::Seek(GameObject* newTarget) { target = newTarget ? &newTarget->transform() : nullptr; }

void SeekerAi::awake() { combat::poolSpawns(scene(), {Explositon}); }

void SeekerAi::update() {
    Transform* goal = target.get();
    if (arrived_ || !goal) return;
    Transform& t = transform();
    Vec3 d = goal->position() - t.position();
    float step = speed * Time::deltaTime();
    // Arrival is tested against this frame's step, so the object cannot overshoot: at speed 70 and
    // a frame of 0.02 the step is 1.4, and a target 1.4 or less away counts as reached.
    if (d.magnitude() <= step) {
        arrived_ = true;
        scene().destroy(&gameObject());
        combat::spawnLocal(Explositon, t.position(), Quat::identity());
        return;
    }
    t.translate(d.normalized() * step, Space::World);
}

} // namespace kv
