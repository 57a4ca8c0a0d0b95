#pragma once
// A wheel on a ray: each fixed step it casts down its suspension from its object's position,
// and pushes the nearest Rigidbody above it with the spring, damper and tyre forces. The wheel
// turns about its object's x axis and steers about its y axis; +z is forward. It needs no shape
// of its own and may be added at run time.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace kv {

class Collider;
class Rigidbody;

namespace detail {
struct WorldImpl;
struct WheelState;
} // namespace detail

// The suspension spring: force per metre, damping per m/s, and the rest point as a fraction of
// the travel (0 fully extended, 1 fully compressed).
struct JointSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;
};

// Grip as a function of slip: rises to extremumValue at extremumSlip, settles at asymptoteValue
// from asymptoteSlip on; the result is multiplied by stiffness and the load on the wheel.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    float evaluate(float slip) const;
};

struct WheelHit {
    Vec3 point;
    Vec3 normal;
    Vec3 forwardDir;
    Vec3 sidewaysDir;
    float force = 0;        // suspension force, newtons
    float forwardSlip = 0;  // m/s of wheel surface against the ground along forwardDir
    float sidewaysSlip = 0; // m/s of sideways sliding
    // What the wheel stands on; reads empty once that collider is removed (a hit is kept
    // from the last step, so it may outlive its collider).
    Ref<Collider> collider;
};

class WheelCollider : public Component {
public:
    WheelCollider();
    ~WheelCollider() override;

    float radius() const { return radius_; }
    void setRadius(float r);
    float suspensionDistance() const { return suspensionDistance_; }
    void setSuspensionDistance(float d);
    const JointSpring& suspensionSpring() const { return spring_; }
    void setSuspensionSpring(const JointSpring& s) { spring_ = s; }
    float mass() const { return mass_; }
    void setMass(float kg);
    float wheelDampingRate() const { return dampingRate_; }
    void setWheelDampingRate(float r) { dampingRate_ = r; }
    const WheelFrictionCurve& forwardFriction() const { return forwardFriction_; }
    void setForwardFriction(const WheelFrictionCurve& f) { forwardFriction_ = f; }
    const WheelFrictionCurve& sidewaysFriction() const { return sidewaysFriction_; }
    void setSidewaysFriction(const WheelFrictionCurve& f) { sidewaysFriction_ = f; }
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c) { center_ = c; }

    float motorTorque() const { return motorTorque_; }
    void setMotorTorque(float nm);
    float brakeTorque() const { return brakeTorque_; }
    void setBrakeTorque(float nm);
    float steerAngle() const { return steerAngle_; } // degrees, positive to the right
    void setSteerAngle(float deg);

    float rpm() const { return rpm_; }
    bool isGrounded() const { return grounded_; }
    // False (and `hit` untouched) when the wheel is in the air.
    bool getGroundHit(WheelHit& hit) const;
    // The wheel centre and rotation (steer and spin included), as its mesh should be placed.
    void getWorldPose(Vec3& pos, Quat& rot) const;
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend struct detail::WorldImpl;
    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
    JointSpring spring_;
    float mass_ = 20.0f;
    float dampingRate_ = 0.25f;
    WheelFrictionCurve forwardFriction_;
    WheelFrictionCurve sidewaysFriction_;
    Vec3 center_{};
    float motorTorque_ = 0;
    float brakeTorque_ = 0;
    float steerAngle_ = 0;

    // Simulation state.
    float rpm_ = 0;
    float spin_ = 0;        // degrees about the axle
    float compression_ = 0; // metres of travel used
    bool grounded_ = false;
    WheelHit hit_;
    bool registered_ = false;
    detail::WorldImpl* world_ = nullptr;
};

} // namespace kv
