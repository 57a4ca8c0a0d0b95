#pragma once
// One wheel of a vehicle: its WheelCollider, the mesh that shows it, and what the wheel does
// for the car (steers, is driven, holds the handbrake). wheelAlign() puts the mesh at the
// collider's world pose, suspension travel, steering and spin included.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/WheelCollider.h"

namespace kv {

class Transform;

class VehicleWheel : public Component {
public:
    Ref<WheelCollider> wheelCollider; // unset: the one on this object
    Ref<Transform> wheelModel;        // the visual mesh; unset: nothing is moved
    bool steer = false;
    bool power = false;
    bool handbrake = false;

    // Places wheelModel at the collider's world pose. Does nothing without either.
    void wheelAlign();
    WheelCollider* collider() const;

    // The collider's friction as the content set it, taken the first time the car adjusts it,
    // so presets and ground scale the original and not their own last result.
    const WheelFrictionCurve& baseForwardFriction();
    const WheelFrictionCurve& baseSidewaysFriction();

    void awake() override;

private:
    void captureBase();
    bool captured_ = false;
    WheelFrictionCurve baseForward_;
    WheelFrictionCurve baseSideways_;
};

} // namespace kv
