#pragma once
// Walks the soldier on foot through the on-screen controls a player uses: "Mouse x" turns it
// (degrees per frame), "Vertical" walks it forward, "shift" sprints. Call it once before every
// frame while it should steer; it never touches a component, it only reads the soldier's pose
// and writes input requests (seen at the next frame's sample).

#include "engine/core/Vec3.h"

namespace kv {
class InputChannel;
class Transform;
} // namespace kv

namespace kv::app {

// One frame of steering.
struct SoldierSteering {
    float vertical = 0; // "Vertical", -1..1
    float lookX = 0;    // "Mouse x": degrees the soldier turns this frame
    bool sprint = false;
    bool arrived = false; // within the arrival radius: standing still
    bool facing = false;  // the point is within the facing tolerance of the heading
};

class SoldierDriver {
public:
    // Largest turn asked in one frame, degrees.
    float maxTurnPerFrame = 10;
    // The soldier walks only while the point is within this many degrees of its heading, and
    // slows as the angle grows.
    float walkCone = 60;
    // Degrees within which the soldier counts as facing its point.
    float facingTolerance = 3;

    // The steering from a pose: toward `point` when `walk`, else only turning to face it.
    SoldierSteering steer(const Vec3& position, const Vec3& forward, const Vec3& point, bool walk, float arriveRadius,
                          bool sprint) const;

    // Walks toward `point`; true once within `arriveRadius` (the soldier then stands).
    bool walkTo(InputChannel& onScreen, const Transform& soldier, const Vec3& point, float arriveRadius = 1.0f,
                bool sprint = false);
    // Turns in place toward `target`; true once facing it.
    bool face(InputChannel& onScreen, const Transform& soldier, const Vec3& target);
    // Lets go of the stick and the sprint button.
    void stop(InputChannel& onScreen);

    // The soldier's path length on the ground, from the poses seen by walkTo and face.
    float travelled() const { return travelled_; }

private:
    void apply(InputChannel& onScreen, const SoldierSteering& s);
    void observe(const Vec3& position);

    bool seen_ = false;
    Vec3 last_{};
    float travelled_ = 0;
};

} // namespace kv::app
