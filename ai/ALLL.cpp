/*
 * Moves an enemy along its waypoints or after a target. The trigger callbacks set the state and
 * the target, the FSM() coroutine runs one Patrol() or Chase() step a frame, and update() watches
 * over a chase: it ends it when the target is gone and stops the agent when close. Movement from
 * either path goes through steer(). Steps run only on the copy that runs the enemy, while the
 * trigger callbacks do not check for that.
 */
#include "ai/ALLL.h"

#include "ai/EnemyAuthority.h"
#include "ai/Steering.h"
#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"

namespace kv {

namespace {
constexpr const char* kWaypointReached = "alomor 100%";
// Closer than this to the chased one the agent stops.
constexpr float kAgentStopDistance = 20;

bool chasable(const GameObject& o) { return o.compareTag(names::tag::Player) || o.compareTag(names::tag::Car); }
} // namespace

// start() launches the coroutine by this name, so the two strings must stay the same.
void ALLL::describe(Operations<ALLL>& ops) { ops.message("FSM", &ALLL::FSM); }

void ALLL::start() {
    _pathAgent = getComponent<NavMeshAgent>();
    if (NavMeshAgent* agent = _pathAgent.get()) {
        agent->updatePosition = true;
        // steer() turns the body itself, so the agent must not turn it as well.
        agent->updateRotation = false;
    }
    state = State::PATROL;
    // Set before the coroutine starts, because its loop ends as soon as this is false.
    alive = true;
    startCoroutine(Name("FSM"));
}

Coroutine ALLL::FSM() {
    while (alive) {
        // Tested anew each frame, so the loop keeps waiting on a copy that does not run the enemy
        // and acts once it does.
        if (ai::runsEnemy(*this)) {
            if (state == State::CHASE) Chase();
            else Patrol();
        }
        co_await nextFrame();
    }
}

void ALLL::update() {
    if (!ai::runsEnemy(*this) || state != State::CHASE) return;
    // Removing or switching off the chased one raises no trigger exit: it is looked at here.
    if (!targetPresent()) {
        resumePatrol();
        return;
    }
    // With the default distances, Chase() still steers between 10 and 20 units while the agent is
    // stopped here; from 20 on, both steer.
    if (Vec3::distance(transform().position(), tr_Car->position()) < kAgentStopDistance) StopEnemy();
    else SetDestination();
}

bool ALLL::targetPresent() const {
    const Transform* t = tr_Car.get();
    return t && !t->gameObject().isDestroyed() && t->gameObject().activeInHierarchy();
}

void ALLL::resumePatrol() {
    state = State::PATROL;
    tr_Car = nullptr;
    // StopEnemy() may have halted the agent during the chase, and this is where it is released.
    if (NavMeshAgent* agent = _pathAgent.get()) agent->isStopped = false;
}

void ALLL::steer(const Vec3& p) {
    ai::steerToward(transform(), p, f_RotSpeed, f_MoveSpeed, Time::deltaTime());
    if (NavMeshAgent* agent = _pathAgent.get()) agent->setDestination(p);
}

GameObject* ALLL::currentWaypoint() {
    const int n = static_cast<int>(waypoints.size());
    if (n == 0) return nullptr;
    // Covers an index set from outside or left over from a longer list.
    if (waypointInd < 0 || waypointInd >= n) waypointInd = 0;
    // A removed waypoint is passed over; with none left the enemy stands.
    for (int tries = 0; tries < n; ++tries) {
        GameObject* w = waypoints[static_cast<std::size_t>(waypointInd)].get();
        if (w && !w->isDestroyed()) return w;
        // Moves the stored index too, so the search is not repeated next frame. Of three waypoints
        // with number 2 removed, the index goes from 2 to 0.
        waypointInd = (waypointInd + 1) % n;
    }
    return nullptr;
}

void ALLL::Patrol() {
    if (NavMeshAgent* agent = _pathAgent.get()) agent->speed = patrolSpeed;
    GameObject* w = currentWaypoint();
    if (!w) return;
    const Vec3 p = w->transform().position();
    if (Vec3::distance(transform().position(), p) >= static_cast<float>(PatroldestinceBetWeenPLAYERandCAR)) {
        steer(p);
        return;
    }
    // The loop closes here: with four waypoints, index 3 is followed by 0. Steering toward the new
    // one begins with the next step.
    waypointInd = (waypointInd + 1) % static_cast<int>(waypoints.size());
    Log::info(kWaypointReached);
}

void ALLL::Chase() {
    if (NavMeshAgent* agent = _pathAgent.get()) agent->speed = chaseSpeed;
    if (!targetPresent()) return;
    if (Vec3::distance(transform().position(), tr_Car->position()) >= static_cast<float>(ChasedestinceBetWeenPLAYERandCAR))
        steer(tr_Car->position());
}

void ALLL::SetDestination() {
    if (targetPresent()) steer(tr_Car->position());
}

void ALLL::StopEnemy() {
    if (NavMeshAgent* agent = _pathAgent.get()) agent->isStopped = true;
}

void ALLL::onTriggerEnter(Collider& other) {
    if (!chasable(other.gameObject())) return;
    state = State::CHASE;
    // A second chasable collider entering replaces the first as the target.
    tr_Car = &other.transform();
}

void ALLL::onTriggerExit(Collider& other) {
    // Only the chased one leaving ends the chase; another tagged collider leaving does not.
    if (!chasable(other.gameObject()) || tr_Car.get() != &other.transform()) return;
    resumePatrol();
}

} // namespace kv
