#pragma once
// Driving aids of a wheeled enemy body: the visible wheels follow their wheel colliders, and a
// steering aid turns the body's velocity with its heading so the vehicle does not slide. On a
// client that does not run the enemy (online, not its owner) the body follows the owner's
// stream, so it is made kinematic there. The driver joins its loop at the nearest waypoint.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace kv {

class GameObject;
class Rigidbody;
class WheelCollider;

class AI_Enemy_Car : public Component {
public:
    std::array<Quat, 4> m_WheelMeshLocalRotations{}; // captured at start, not read later
    std::array<Ref<GameObject>, 4> m_WheelMeshes;
    std::array<Ref<WheelCollider>, 4> m_WheelPhysics;
    Vec3 m_CentreOfMassOffset{};
    Ref<Rigidbody> m_Body;
    // Share of the heading change the velocity turns with (0: no aid, 1: all of it).
    float m_SteerHelper = 0;
    // The heading of the last physics step, degrees.
    float m_OldRotation = 0;

    void start() override;
    void fixedUpdate() override;

private:
    bool headingKnown_ = false;
};

} // namespace kv
