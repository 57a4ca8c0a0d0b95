#pragma once
// Keeps a body's copies in step: the owner streams position, rotation and velocities; the
// other clients move their copy toward the received pose, led by the received velocity, and
// jump straight there when it is further than the teleport distance (if teleporting is on).

#include "engine/core/Component.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/net/client/NetworkView.h"

namespace kv {

class Rigidbody;

class RigidbodySync : public Component, public StreamObserver {
public:
    bool synchronizeVelocity = true;
    bool synchronizeAngularVelocity = false;
    bool teleportEnabled = true;
    float teleportIfDistanceGreaterThan = 3.0f;
    // Fraction of the remaining error closed per second (interpolation strength).
    float interpolation = 10.0f;

    void awake() override;
    void onReuse() override { hasTarget_ = false; }
    void fixedUpdate() override;
    void onSerialize(NetStream& stream, bool writing) override;

    // Received state (remote copies).
    bool hasTarget() const { return hasTarget_; }
    const Vec3& targetPosition() const { return targetPosition_; }

private:
    Rigidbody* body() const;
    NetworkView* view_ = nullptr;
    bool hasTarget_ = false;
    Vec3 targetPosition_{};
    Quat targetRotation_{};
    Vec3 targetVelocity_{};
    Vec3 targetAngular_{};
    double receivedAt_ = 0;
};

} // namespace kv
