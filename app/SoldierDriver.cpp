/*
 * Turns the soldier's pose and a goal point into one frame of on-screen input. steer works out the
 * steering and changes nothing; walkTo and face record the position for the travelled distance,
 * call steer, and pass its result to apply, which writes the axes and the sprint button. Height is
 * dropped from every vector, so only the ground plane counts.
 */
#include "app/SoldierDriver.h"

#include <cmath>

#include "battle/names.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/input/InputChannel.h"

namespace kv::app {

namespace {
Vec3 flat(const Vec3& v) { return {v.x, 0, v.z}; }
} // namespace

SoldierSteering SoldierDriver::steer(const Vec3& position, const Vec3& forward, const Vec3& point, bool walk,
                                     float arriveRadius, bool sprint) const {
    SoldierSteering s;
    const Vec3 to = flat(point - position);
    const Vec3 heading = flat(forward);
    const float distance = to.magnitude();
    // Arrival leaves both axes at 0 and reports facing as true whatever the heading.
    if (walk && distance <= arriveRadius) {
        s.arrived = true;
        s.facing = true;
        return s;
    }
    // Positive yaw turns the soldier from +Z toward +X, as Vec3::signedAngle about up counts.
    const float angle = distance > 1e-4f && heading.sqrMagnitude() > 1e-8f ? Vec3::signedAngle(heading, to, Vec3::up()) : 0.0f;
    // A larger turn is spread over frames: 25 degrees at the default limit asks for 10, 10, then
    // 5.
    s.lookX = Mathf::clamp(angle, -maxTurnPerFrame, maxTurnPerFrame);
    s.facing = std::fabs(angle) <= facingTolerance;
    if (!walk) return s;
    const float off = std::fabs(angle);
    if (off < walkCone) {
        // Straight ahead gives 1, 45 degrees off about 0.71. The distance factor below is 1 from
        // 1.05 units outside the radius and stays at 0.3 or more, so the soldier keeps closing in.
        s.vertical = std::cos(off * Mathf::Deg2Rad);
        // Near the point the soldier slows, so it does not overshoot the radius.
        s.vertical *= Mathf::clamp((distance - arriveRadius) / 1.5f + 0.3f, 0.3f, 1.0f);
        // With the default tolerance, sprinting needs a heading within 12 degrees of the point.
        s.sprint = sprint && off < facingTolerance * 4;
    }
    return s;
}

bool SoldierDriver::walkTo(InputChannel& onScreen, const Transform& soldier, const Vec3& point, float arriveRadius,
                           bool sprint) {
    observe(soldier.position());
    const SoldierSteering s = steer(soldier.position(), soldier.forward(), point, true, arriveRadius, sprint);
    apply(onScreen, s);
    return s.arrived;
}

bool SoldierDriver::face(InputChannel& onScreen, const Transform& soldier, const Vec3& target) {
    observe(soldier.position());
    const SoldierSteering s = steer(soldier.position(), soldier.forward(), target, false, 0, false);
    apply(onScreen, s);
    return s.facing;
}

void SoldierDriver::stop(InputChannel& onScreen) { apply(onScreen, {}); }

void SoldierDriver::apply(InputChannel& onScreen, const SoldierSteering& s) {
    onScreen.setAxis(names::input::Vertical, s.vertical);
    onScreen.setAxis(names::input::Horizontal, 0);
    // A flick for one frame: when steering stops, so does the turn.
    if (s.lookX != 0) onScreen.pulseAxis(names::input::MouseXLower, s.lookX);
    if (s.sprint) onScreen.press(names::input::shift);
    else onScreen.release(names::input::shift);
}

void SoldierDriver::observe(const Vec3& position) {
    // The first pose only sets the starting point; otherwise the distance from the origin would be
    // counted.
    if (seen_) travelled_ += flat(position - last_).magnitude();
    last_ = position;
    seen_ = true;
}

} // namespace kv::app
