/*
 * Does the per-frame flight arithmetic for projectile components, which keep the timers and lists
 * themselves and pass them in. flyFrame reports what is due and the caller acts on it. A seeker's
 * caller fills its lists with findTargets, picks a point with seekAim and passes that point to
 * turnToward.
 */
#include "combat/ProjectileFlight.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

namespace kv::combat {

FlightFrame flyFrame(Component& projectile, float dt, float& lifeTimer, float lifetime, float initialForce, float speed,
                     bool seeker, float& targetListUpdateTimer, float targetListUpdateRate) {
    FlightFrame frame;
    lifeTimer += dt;
    // Expiry returns before the speed and the target timer are touched, so an expired frame never
    // also asks for a refresh.
    if (lifeTimer >= lifetime) {
        frame.expired = true;
        return frame;
    }
    // Exactly zero selects constant speed. The velocity is set again each frame, so the path
    // follows the nose as homing turns it.
    if (initialForce == 0.0f)
        if (Rigidbody* rb = projectile.getComponent<Rigidbody>())
            rb->setVelocity(projectile.transform().forward() * speed);
    if (!seeker) return frame;
    targetListUpdateTimer += dt;
    if (targetListUpdateTimer >= targetListUpdateRate) {
        // The excess is dropped, not carried over: with a rate of 0.2 and frames of 0.15 the timer
        // reaches 0.3, refreshes and restarts at 0.
        targetListUpdateTimer = 0;
        frame.refreshTargets = true;
    }
    return frame;
}

void launch(Component& projectile, float initialForce) {
    if (Rigidbody* rb = projectile.getComponent<Rigidbody>())
        rb->addForce(projectile.transform().forward() * initialForce, ForceMode::Force);
}

Vec3 seekAim(const Vec3& position, const Vec3& forward, const std::vector<Ref<GameObject>>& targets, float reach) {
    Vec3 aim = position + forward * reach;
    // Distance plays no part: a far target with dot 0.9 beats a near one with 0.5. A dot of
    // exactly -1, straight behind, does not beat this start value.
    float best = -1.0f;
    for (const auto& ref : targets) {
        GameObject* target = ref.get();
        if (!target) continue;
        Vec3 p = target->transform().position();
        float d = Vec3::dot((p - position).normalized(), forward);
        if (d > best) {
            best = d;
            aim = p;
        }
    }
    return aim;
}

void turnToward(Transform& t, const Vec3& aim, float fraction) {
    Vec3 dir = aim - t.position();
    if (dir.sqrMagnitude() < 1e-12f) return; // at the aim point: no direction to look in
    t.setRotation(Quat::slerp(t.rotation(), Quat::lookRotation(dir), fraction));
}

std::vector<Ref<GameObject>> findTargets(const std::string& tag) {
    std::vector<Ref<GameObject>> out;
    for (GameObject* o : kv::findAllWithTag(tag)) out.emplace_back(o);
    return out;
}

} // namespace kv::combat
