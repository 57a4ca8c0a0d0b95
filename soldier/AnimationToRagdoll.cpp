/*
 * Moves the model between two states through ToggleRagdoll(): limbs led by the animation, or limbs
 * left to physics. start() collects the bodies and sets the animated state, a projectile hit
 * begins the fall, and a coroutine or the disabling of the component ends it.
 */
#include "soldier/AnimationToRagdoll.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace kv {

void AnimationToRagdoll::start() {
    rigidbodies.clear();
    for (Rigidbody* rb : gameObject().getComponentsInChildren<Rigidbody>(true)) rigidbodies.emplace_back(rb);
    ToggleRagdoll(true);
}

void AnimationToRagdoll::ToggleRagdoll(bool bisAnimating) {
    // Poses are recorded only on the change from animated to ragdoll; a repeated call with false
    // would otherwise store limbs that have already fallen.
    if (!bisAnimating && !bIsRagdoll) {
        poses_.clear();
        for (const Ref<Rigidbody>& rb : rigidbodies)
            if (Rigidbody* b = rb.get())
                poses_.push_back({&b->transform(), b->transform().localPosition(), b->transform().localRotation()});
    }
    // Kept because the next line overwrites the state. Poses go back only after a real fall, so
    // the call in start() restores nothing.
    const bool wasRagdoll = bIsRagdoll;
    bIsRagdoll = !bisAnimating;
    if (Collider* c = myCollider.get()) c->setEnabled(bisAnimating);
    for (const Ref<Rigidbody>& rb : rigidbodies)
        if (Rigidbody* b = rb.get()) b->setKinematic(bisAnimating);
    if (bisAnimating && wasRagdoll) {
        // The animation holds the limbs again: back where they were under the model.
        for (const Pose& p : poses_)
            if (Transform* t = p.t.get()) {
                t->setLocalPosition(p.position);
                t->setLocalRotation(p.rotation);
            }
        poses_.clear();
    }
}

void AnimationToRagdoll::onCollisionEnter(const Collision& c) {
    if (bIsRagdoll) return;
    // The tag may be on the colliding object itself or on the object that holds its rigidbody, so
    // either one counts.
    const bool projectile = (c.gameObject && c.gameObject->compareTag(names::tag::Projectile)) ||
                            (c.rigidbody && c.rigidbody->gameObject().compareTag(names::tag::Projectile));
    if (!projectile) return;
    ToggleRagdoll(false);
    startCoroutine(standUpLater());
}

Coroutine AnimationToRagdoll::standUpLater() {
    co_await wait(respwanTime);
    ToggleRagdoll(true);
}

void AnimationToRagdoll::onDisable() {
    // The timed stand-up ends with the object; the model does not stay a ragdoll for good.
    if (bIsRagdoll) ToggleRagdoll(true);
}

} // namespace kv
