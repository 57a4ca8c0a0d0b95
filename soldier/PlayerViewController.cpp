/*
 * Moves the rig in the physics step, either around the target during a drag or smoothly after it.
 * update() reads the drag, sets lookAround and switches the turning behaviour; fixedUpdate() then
 * picks orbit() or follow() by that flag. While there is no drag, update() also refreshes the
 * orbit angles every frame.
 */
#include "soldier/PlayerViewController.h"

#include "battle/names.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quat.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/OnScreenInput.h"

namespace kv {

namespace {
// Degrees in (-180, 180].
float signedDegrees(float deg) { return Mathf::deltaAngle(0.0f, deg); }

// Yaw alone, so the target's pitch and roll do not tilt the orbit.
Quat headingOf(const Transform& t) { return Quat::euler(0, t.eulerAngles().y, 0); }
} // namespace

void PlayerViewController::start() { seedAngles(); }

void PlayerViewController::seedAngles() {
    // The rig's angles relative to its target: (0, 0) while it follows, so a drag starts from
    // behind the soldier whichever way the soldier faces.
    const Transform* t = target.get();
    // Takes the target's heading out of the rig's rotation: a level rig at yaw 100 with a target
    // at yaw 90 gives 10.
    const Quat relative = t ? Quat::inverse(headingOf(*t)) * transform().rotation() : transform().localRotation();
    const Vec3 e = relative.eulerAngles();
    // An angle read as 350 becomes -10. Left unsigned, it would be clamped to 45 in orbit() and
    // swing the rig to the other side.
    currentX = signedDegrees(e.y);
    currentY = signedDegrees(e.x);
}

void PlayerViewController::update() {
    const float x = OnScreenInput::getAxis(names::input::MouseXLook);
    const float y = OnScreenInput::getAxis(names::input::MouseYLook);
    Component* turning = RotationZpuScript.get();
    if (x != 0 || y != 0) {
        // Touching the look area before the match starts only stops the turning.
        if (PlayerViewCanPlay) lookAround = true;
        if (turning && turning->enabled()) {
            turning->setEnabled(false);
            switchedOff_ = true;
        }
    } else {
        lookAround = false;
        // Until PlayerViewCanPlay is set, the turning stays off and switchedOff_ keeps its value,
        // so it is switched on again in the first update without a drag after that.
        if (PlayerViewCanPlay && turning && switchedOff_) turning->setEnabled(true);
        if (PlayerViewCanPlay) switchedOff_ = false;
        seedAngles();
    }
}

void PlayerViewController::fixedUpdate() {
    if (!target) return;
    if (lookAround) orbit();
    else follow();
}

void PlayerViewController::orbit() {
    Transform& t = *target;
    // With the default limits, a yaw of 40 and a drag of 1 at 7 degrees gives 47, held at 45.
    currentX = Mathf::clamp(currentX + OnScreenInput::getAxis(names::input::MouseXLook) * currentspeedx, minimumVert,
                            maximumVert);
    currentY = Mathf::clamp(currentY - OnScreenInput::getAxis(names::input::MouseYLook) * currentspeedy, angleMinY,
                            angleMaxY);
    // Pitch and yaw turn an offset straight behind the target, and the heading then turns the
    // result, so a yaw of 0 stays behind the soldier as it turns.
    const Vec3 desired = t.position() + headingOf(t) * (Quat::euler(currentY, currentX, 0) * Vec3(0, 0, -orbitDistance));
    Transform& self = transform();
    self.setPosition(Vec3::lerp(self.position(), desired, Time::deltaTime() * orbitDamp));
    self.lookAt(t.position());
}

void PlayerViewController::follow() {
    Transform& t = *target;
    Transform& self = transform();
    // One factor serves position and rotation, so both close the same share of their gap: at speed
    // 1, a step of 0.02 s covers 2 %.
    const float k = Time::deltaTime() * speed;
    self.setPositionAndRotation(Vec3::lerp(self.position(), t.position(), k), Quat::slerp(self.rotation(), t.rotation(), k));
}

} // namespace kv
