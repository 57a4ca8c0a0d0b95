#include "combat/Explosion.h"

#include <cmath>
#include <vector>

#include "battle/names.h"
#include "combat/AreaDamage.h"
#include "combat/CameraShake.h"
#include "combat/HealthMath.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace kv {

namespace {
// The body is pushed from a centre this far below the blast, so it is lifted as well.
constexpr float UpwardsModifier = 1.0f;
} // namespace

void Explosion::start() { startCoroutine(explode()); }

Coroutine Explosion::explode() {
    co_await nextFrame();
    const Vec3 centre = transform().position();
    std::vector<Ref<Collider>> colliders;
    for (Collider* c : Physics::overlapSphere(centre, explosionRadius)) colliders.emplace_back(c);

    // Receivers may die and spawn or remove objects while this runs; every collider and every
    // receiver is looked at through its weak handle. Each object that takes damage takes it
    // once, from its nearest collider in the blast.
    if (causeDamage) {
        const Name damageMessages[] = {Name(names::msg::ChangeHealth), Name(names::msg::ChangeHealthCarEnemy),
                                       Name(names::msg::Damage)};
        const std::span<const Name> listened(damageMessages, shooterAISupport ? 3 : 2);
        for (const combat::AreaHit& h : combat::areaHits(colliders, centre, damage, listened)) {
            if (GameObject* o = h.receiver.get()) sendMessage(*o, listened[0], -h.amount);
            if (GameObject* o = h.receiver.get()) sendMessage(*o, listened[1], -h.amount);
            if (GameObject* o = h.receiver.get(); o && shooterAISupport) sendMessage(*o, listened[2], h.amount);
        }
    }

    std::vector<Ref<Rigidbody>> bodies;
    for (auto& ref : colliders) {
        Collider* c = ref.get();
        if (!c) continue;
        if (Rigidbody* rb = c->attachedRigidbody()) {
            bool seen = false;
            for (auto& b : bodies) seen = seen || b.get() == rb;
            if (!seen) bodies.emplace_back(rb);
        }
        if (!shakeCamera) continue;
        if (CameraShake* shake = c->gameObject().getComponentInChildren<CameraShake>()) {
            float d = combat::falloffDistance(Vec3::distance(centre, c->transform().position()));
            float k = 1.0f / (d * cameraShakeViolence);
            if (std::isfinite(k)) shake->StartShake(-k, k, -k, k);
        }
    }
    for (auto& ref : bodies)
        if (Rigidbody* rb = ref.get())
            rb->addExplosionForce(explosionForce, centre, explosionRadius, UpwardsModifier, ForceMode::Impulse);
    done_ = true;
}

} // namespace kv
