/*
 * Moves the visual mesh to the wheel collider's pose and keeps one copy of the collider's friction
 * curves for callers that scale them.
 */
#include "engine/vehicle/VehicleWheel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace kv {

void VehicleWheel::awake() {
    if (!wheelCollider) wheelCollider = getComponent<WheelCollider>();
}

// Falls back to a search on this object, so it also works before awake() has run.
WheelCollider* VehicleWheel::collider() const {
    if (WheelCollider* w = wheelCollider.get()) return w;
    return getComponent<WheelCollider>();
}

void VehicleWheel::wheelAlign() {
    WheelCollider* w = collider();
    Transform* model = wheelModel.get();
    if (!w || !model) return;
    Vec3 pos;
    Quat rot;
    w->getWorldPose(pos, rot);
    if (!pos.isFinite() || !rot.isFinite()) return;
    model->setPositionAndRotation(pos, rot);
}

void VehicleWheel::captureBase() {
    // captured_ is set once a collider is found; until then the getters return default curves and
    // try again on the next call.
    if (captured_) return;
    if (WheelCollider* w = collider()) {
        baseForward_ = w->forwardFriction();
        baseSideways_ = w->sidewaysFriction();
        captured_ = true;
    }
}

const WheelFrictionCurve& VehicleWheel::baseForwardFriction() {
    captureBase();
    return baseForward_;
}

const WheelFrictionCurve& VehicleWheel::baseSidewaysFriction() {
    captureBase();
    return baseSideways_;
}

} // namespace kv
