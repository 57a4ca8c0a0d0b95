/*
 * Drives a chaser at the tagged vehicle on the client that runs it. start() caches the agent and
 * the target; update() looks for the target again when it is lost, then either stops the agent or
 * steers and gives it a new goal.
 */
#include "ai/Chaser.h"

#include "ai/EnemyAuthority.h"
#include "ai/Steering.h"
#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

namespace kv {

namespace {
Transform* playerVehicle(Scene& s) {
    GameObject* car = s.findWithTag(names::tag::Car);
    return car ? &car->transform() : nullptr;
}
} // namespace

void Chaser::start() {
    _pathAgent = getComponent<NavMeshAgent>();
    tr_Car = playerVehicle(scene());
}

void Chaser::update() {
    if (!ai::runsEnemy(*this)) return;
    // The vehicle may have gone (destroyed, or switched off for another): chase the one there is.
    if (!tr_Car || !tr_Car->gameObject().activeInHierarchy()) tr_Car = playerVehicle(scene());
    Transform* car = tr_Car.get();
    if (!car) return;
    NavMeshAgent* agent = _pathAgent.get();
    if (Vec3::distance(transform().position(), car->position()) < stopDistance()) {
        if (agent) agent->isStopped = true;
        return;
    }
    if (!_destination) return;
    // With the default speeds and a frame of 0.02 s this turns 1% of the remaining angle and moves
    // 0.26 units.
    ai::steerToward(transform(), car->position(), f_RotSpeed, f_MoveSpeed, Time::deltaTime());
    if (agent) agent->setDestination(car->position());
}

} // namespace kv
