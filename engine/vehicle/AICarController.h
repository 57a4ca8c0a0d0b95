#pragma once
// The computer driver of a car: it drives the CarController on its object along a loop of
// waypoints, or after a target transform when one is set. Each physics step it works out
// throttle, brake and steering inputs (public, for other components to read) and hands them to
// the car. With the engine off, without anywhere to go, at the end of an open route, or waiting
// after it got stuck, its throttle and brake inputs are both exactly 0.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace kv {

class CarController;

class AICarController : public Component {
public:
    std::vector<Ref<Transform>> waypoints;
    Ref<Transform> target;        // chased instead of the waypoints while set
    bool loop = true;             // after the last waypoint, back to the first
    bool EnemyAiCar = false;      // an enemy car (its gunner starts the engine when fighting begins)
    float maximumSpeed = 70.0f;   // km/h on a straight
    float cornerSpeed = 25.0f;    // km/h when the goal is 90 degrees or more off the nose
    float nextWaypointDistance = 6.0f; // metres: a waypoint this close counts as reached
    float stopDistance = 8.0f;    // metres: the car stops this close to its target
    float stuckTime = 3.0f;       // seconds of throttle without moving before it waits
    float stuckWait = 2.0f;       // seconds it then waits with all inputs at 0

    // Inputs it gives the car; throttle and brake 0..1, steer -1..1.
    float throttleInput = 0;
    float brakeInput = 0;
    float steerInput = 0;
    int currentWaypoint = 0;

    void StartEngine();
    void KillEngine();
    bool engineRunning() const;
    CarController* car() const { return car_.get(); }

    void awake() override;
    void fixedUpdate() override;

private:
    void idle();
    Ref<CarController> car_;
    float stuckTimer_ = 0;
    float waitTimer_ = 0;
    bool finished_ = false;
};

} // namespace kv
