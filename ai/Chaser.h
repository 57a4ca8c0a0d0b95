#pragma once
// The chasers run straight at the player's vehicle (the object tagged "Car"): each frame they
// turn toward it and push forward, and hand its position to their path-following agent, until
// they come within their stop distance, where the agent stops. A chaser without a destination
// set in the scene never moves. Enemy1, Enemy3 and Enemy_1 differ only in that distance.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class NavMeshAgent;
class Transform;

class Chaser : public Component {
public:
    // Must be set for the chaser to move (its position is not read).
    Ref<Transform> _destination;
    Ref<NavMeshAgent> _pathAgent;
    // The chased vehicle.
    Ref<Transform> tr_Car;
    // Turn rate factor per second, and the push in units per second.
    float f_RotSpeed = 0.5f;
    float f_MoveSpeed = 13;

    // Closer than this to the vehicle the agent stops.
    virtual float stopDistance() const = 0;

    void start() override;
    void update() override;
};

class Enemy1 : public Chaser {
public:
    float stopDistance() const override { return 40; }
};

class Enemy3 : public Chaser {
public:
    float stopDistance() const override { return 20; }
};

class Enemy_1 : public Chaser {
public:
    float stopDistance() const override { return 40; }
};

} // namespace kv
