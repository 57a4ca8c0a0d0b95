#include "engine/vehicle/AICarController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/vehicle/CarController.h"

namespace kv {

namespace {
// Below this (km/h) the brake pedal would back the car up; the car's own hold brake stops it.
constexpr float kBrakeAbove = 4.0f;
} // namespace

void AICarController::awake() {
    car_ = getComponent<CarController>();
    if (CarController* c = car_.get()) c->externalInput = true;
}

void AICarController::StartEngine() {
    if (CarController* c = car_.get()) c->StartEngine();
}

void AICarController::KillEngine() {
    if (CarController* c = car_.get()) c->KillEngine();
}

bool AICarController::engineRunning() const {
    CarController* c = car_.get();
    return c && c->engineRunning();
}

void AICarController::idle() {
    throttleInput = brakeInput = steerInput = 0;
    stuckTimer_ = 0;
}

void AICarController::fixedUpdate() {
    CarController* c = car_.get();
    if (!c) {
        idle();
        return;
    }
    const float dt = Time::fixedDeltaTime();

    // Where to go: the target, else the current waypoint (skipping removed ones).
    Transform* goal = target.get();
    if (!goal && !finished_ && !waypoints.empty()) {
        const int n = static_cast<int>(waypoints.size());
        currentWaypoint = Mathf::clamp(currentWaypoint, 0, n - 1);
        for (int tries = 0; tries < n && !waypoints[currentWaypoint]; ++tries) currentWaypoint = (currentWaypoint + 1) % n;
        goal = waypoints[currentWaypoint].get();
        if (goal) {
            Vec3 d = goal->position() - transform().position();
            if (Vec3{d.x, 0, d.z}.magnitude() < nextWaypointDistance) {
                if (currentWaypoint + 1 < n) ++currentWaypoint;
                else if (loop) currentWaypoint = 0;
                else finished_ = true;
                goal = finished_ ? nullptr : waypoints[currentWaypoint].get();
            }
        }
    }

    if (!c->engineRunning() || !goal || waitTimer_ > 0) {
        idle();
        if (waitTimer_ > 0) waitTimer_ = std::max(0.0f, waitTimer_ - dt);
        // A car with nowhere to go brakes to a halt; it is then idle (both inputs 0).
        if (c->engineRunning() && !goal && c->speed() > kBrakeAbove) brakeInput = 1;
        c->steerInput = steerInput;
        c->throttleInput = throttleInput;
        c->brakeInput = brakeInput;
        c->handbrakeInput = 0;
        return;
    }

    const Vec3 local = transform().inverseTransformPoint(goal->position());
    const float distance = Vec3{local.x, 0, local.z}.magnitude();
    const float angle = std::atan2(local.x, local.z) * Mathf::Rad2Deg; // positive: goal to the right
    steerInput = Mathf::clamp(angle / std::max(c->maxSteerAngle, 1.0f), -1.0f, 1.0f);

    float desired = Mathf::lerp(maximumSpeed, cornerSpeed, std::fabs(angle) / 90.0f);
    if (target) {
        // Slow down into the stopping distance, and stop there.
        float left = distance - stopDistance;
        desired = left <= 0 ? 0.0f : std::min(desired, left * 3.6f);
    }
    if (desired <= 0) {
        throttleInput = 0;
        brakeInput = c->speed() > kBrakeAbove ? 1.0f : 0.0f;
        stuckTimer_ = 0;
    } else if (c->speed() < desired) {
        throttleInput = 1;
        brakeInput = 0;
    } else {
        throttleInput = 0;
        brakeInput = c->speed() > desired + 10.0f ? 1.0f : 0.0f;
    }

    // Throttle on and not moving: give up for a moment (inputs 0), then try again.
    if (throttleInput > 0 && c->speed() < 2.0f) {
        stuckTimer_ += dt;
        if (stuckTimer_ >= stuckTime) {
            waitTimer_ = stuckWait;
            idle();
        }
    } else {
        stuckTimer_ = 0;
    }

    c->steerInput = steerInput;
    c->throttleInput = throttleInput;
    c->brakeInput = brakeInput;
    c->handbrakeInput = 0;
}

} // namespace kv
