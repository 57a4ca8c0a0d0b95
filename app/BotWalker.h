#pragma once
// Walks the bot's soldier to a point on foot, as a player would find the way: straight when
// nothing stands in it, else round the nearer corner of the box in the way (looked for a few
// times a second), stepping back and jumping when pressed against something the look-ahead
// missed, sprinting on long legs. The steps go through SoldierDriver's on-screen controls.

#include "app/SoldierDriver.h"
#include "engine/core/Vec3.h"

namespace kv {
class GameObject;
class InputChannel;
struct RaycastHit;
} // namespace kv

namespace kv::app {

// On the ground plane.
inline Vec3 flat(const Vec3& v) { return {v.x, 0, v.z}; }
// The top of the hierarchy `o` belongs to (a vehicle, a soldier, a building).
GameObject& rootOf(GameObject& o);

class BotWalker {
public:
    // One step toward `goal` for `soldier`; true once within `arrive` metres (the soldier then
    // stands). Nothing of `goalObject`'s hierarchy counts as an obstacle. `now`: unscaled seconds.
    bool walk(InputChannel& pad, GameObject& soldier, const Vec3& goal, const GameObject* goalObject, float arrive,
              double now);
    // Lets go of the stick and forgets the way.
    void stand(InputChannel& pad);
    // The next walk plans its way afresh.
    void forgetRoute() { routing_ = false; }
    // Turns in place toward `target`; true once facing it.
    bool face(InputChannel& pad, const Transform& soldier, const Vec3& target) { return steps_.face(pad, soldier, target); }

    // Whether walking straight from `from` to `to` meets an obstacle (other than the soldier
    // and `goalObject`); the first one in `blocker` when asked.
    bool blocked(const GameObject& soldier, const Vec3& from, const Vec3& to, const GameObject* goalObject,
                 RaycastHit* blocker) const;

private:
    Vec3 route(const GameObject& soldier, const Vec3& from, const Vec3& goal, const GameObject* goalObject) const;

    SoldierDriver steps_;
    // The current waypoint toward a goal, refreshed a few times a second.
    Vec3 routeGoal_{};
    Vec3 waypoint_{};
    double nextRoute_ = 0;
    bool routing_ = false;
    Vec3 progressFrom_{};
    double progressSince_ = 0;
    double backOffUntil_ = -1;
    int stuckCount_ = 0;
};

} // namespace kv::app
