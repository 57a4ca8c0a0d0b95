/*
 * Passes a navigation agent's desired velocity to the soldier body each frame: the agent finds the
 * way, and the body is told how to move. start() looks both up, and update() does nothing unless
 * both are there.
 */
#include "soldier/AICharacterControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "soldier/ThirdPersonCharacter.h"

namespace kv {

void AICharacterControl::start() {
    agent_ = gameObject().getComponentInChildren<NavMeshAgent>();
    character_ = getComponent<ThirdPersonCharacter>();
    if (NavMeshAgent* a = agent_.get()) {
        // Rotation is left to the body, while the agent goes on updating the position.
        a->updateRotation = false;
        a->updatePosition = true;
    }
    // The player's sprint button is not this body's.
    if (ThirdPersonCharacter* c = character_.get()) c->sprintFromInput = false;
}

void AICharacterControl::update() {
    NavMeshAgent* a = agent_.get();
    ThirdPersonCharacter* c = character_.get();
    if (!a || !c) return;
    // Repeated each frame because the target may move; without a target no new destination is
    // given.
    if (Transform* t = target.get()) a->setDestination(t->position());
    if (a->remainingDistance() > a->stoppingDistance) {
        c->Move(a->desiredVelocity(), a->desiredVelocity(), false, false);
    } else {
        // Move() is called with zero too, so that the body is told to stop.
        c->Move(Vec3::zero(), Vec3::zero(), false, false);
    }
}

void AICharacterControl::SetTarget(Transform* t) { target = t; }

} // namespace kv
