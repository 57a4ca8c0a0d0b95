/*
 * Switches a model between animated and limp according to `death`, applying the whole state again
 * every frame, so a change of the flag takes effect at the next update.
 */
#include "soldier/rigdollTest.h"

#include "engine/anim/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace kv {

void rigdollTest::start() {
    for (const Ref<Collider>& c : jointsColliders)
        if (Collider* j = c.get()) j->setTrigger(true);
}

void rigdollTest::update() {
    if (!death) {
        for (const Ref<Rigidbody>& rb : kinimatic)
            if (Rigidbody* b = rb.get()) b->setKinematic(true);
        if (CapsuleCollider* c = PlayerCollider.get()) c->setTrigger(false);
        if (Animator* a = playerAnim.get()) a->setEnabled(true);
        return;
    }
    if (CapsuleCollider* c = PlayerCollider.get()) {
        // A capsule shorter than its diameter acts as a sphere. Radius 0.15 centred at 0.15 puts
        // its lowest point at 0, the object's origin.
        c->setHeight(0);
        c->setRadius(0.15f);
        c->setCenter({0, 0.15f, 0});
    }
    if (Animator* a = playerAnim.get()) a->setEnabled(false);
    for (const Ref<Collider>& c : jointsColliders)
        if (Collider* j = c.get()) j->setTrigger(false);
    for (const Ref<Rigidbody>& rb : kinimatic)
        if (Rigidbody* b = rb.get()) b->setKinematic(false);
}

} // namespace kv
