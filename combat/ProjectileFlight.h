#pragma once
// Flight rules shared by the projectile components: the frame of flight, the homing choice and
// its turn.

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace kv {

class Component;
class GameObject;
class Transform;

namespace combat {

// What a projectile's flight asks of it after one frame.
struct FlightFrame {
    bool expired = false;        // its lifetime is over: it explodes now
    bool refreshTargets = false; // a seeker's target list is due for a refresh
};

// What the frame leaves to the projectile's own homing.
struct SeekFrame {
    bool seek = false;           // a seeker still flying: it homes now
    bool refreshTargets = false; // ... after refreshing its target list
};

// The part of a frame every projectile flies alike: ages it by `dt`; keeps one launched
// without an initial force at `speed` along its nose; for a seeker, advances the target-list
// timer and restarts it when `targetListUpdateRate` has passed. The timers are the
// component's own fields.
FlightFrame flyFrame(Component& projectile, float dt, float& lifeTimer, float lifetime, float initialForce, float speed,
                     bool seeker, float& targetListUpdateTimer, float targetListUpdateRate);

// One frame of flight for a projectile component with the usual fields (lifeTimer, lifetime,
// initialForce, speed, targetListUpdateTimer, targetListUpdateRate) and an Explode(position):
// an expired one explodes where it is.
template <class P>
SeekFrame fly(P& p, float dt, bool seeker) {
    const FlightFrame f = flyFrame(p, dt, p.lifeTimer, p.lifetime, p.initialForce, p.speed, seeker,
                                   p.targetListUpdateTimer, p.targetListUpdateRate);
    if (f.expired) p.Explode(p.transform().position());
    return {!f.expired && seeker, f.refreshTargets};
}

// The launch push: `initialForce` along the nose, on the projectile's body when it has one.
void launch(Component& projectile, float initialForce);

// The point a seeker turns toward: among the targets that still exist, the position of the one
// most nearly straight ahead (largest dot product of its direction with `forward`); without
// one, the point `reach` units ahead.
Vec3 seekAim(const Vec3& position, const Vec3& forward, const std::vector<Ref<GameObject>>& targets, float reach);

// Turns `t` from its rotation toward looking at `aim` by `fraction` (clamped to 0..1).
void turnToward(Transform& t, const Vec3& aim, float fraction);

// Every active object tagged `tag`, as weak handles.
std::vector<Ref<GameObject>> findTargets(const std::string& tag);

} // namespace combat
} // namespace kv
