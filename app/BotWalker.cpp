#include "app/BotWalker.h"
#include "app/BotControls.h"

#include <limits>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputChannel.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace kv::app {

namespace {

// How often the way is looked for again, seconds.
constexpr double kRouteEvery = 0.25;
// Walking that gains less than this in `kStuckAfter` seconds is stuck.
constexpr float kStuckDistance = 0.4f;
constexpr double kStuckAfter = 1.5;
// Clearance kept from an obstacle's corner when walking round it, metres.
constexpr float kCornerMargin = 1.3f;
// The sweep the bot looks ahead with: a ball this wide at this height above the feet, metres.
constexpr float kSweepHeight = 0.8f;
constexpr float kSweepRadius = 0.45f;
// Backing off from an obstacle the soldier walked into takes this long, seconds.
constexpr double kBackOffFor = 0.6;

} // namespace

GameObject& rootOf(GameObject& o) { return o.transform().root().gameObject(); }

bool BotWalker::walk(InputChannel& pad, GameObject& soldier, const Vec3& goal, const GameObject* goalObject,
                     float arrive, double now) {
    Transform& me = soldier.transform();
    const Vec3 at = me.position();
    if (now < backOffUntil_) {
        pad.setAxis(controls::Vertical, -1);
        pad.setAxis(controls::Horizontal, 0);
        pad.release(controls::Sprint);
        return false;
    }
    if (Vec3::distance(flat(at), flat(goal)) <= arrive) {
        stand(pad);
        return true;
    }
    if (!routing_ || Vec3::distance(flat(goal), flat(routeGoal_)) > 0.5f) {
        routing_ = true;
        routeGoal_ = goal;
        nextRoute_ = now;
        progressFrom_ = at;
        progressSince_ = now;
    }
    if (now >= nextRoute_) {
        nextRoute_ = now + kRouteEvery;
        waypoint_ = route(soldier, at, goal, goalObject);
    }
    // Pressed against something the sweep missed: step back (the walk forward is what stops),
    // jump, and look for the way again.
    if (now - progressSince_ >= kStuckAfter) {
        if (Vec3::distance(flat(at), flat(progressFrom_)) < kStuckDistance && backOffUntil_ < now) {
            backOffUntil_ = now + kBackOffFor;
            if (++stuckCount_ % 2 == 0) pad.tap(controls::Jump);
            nextRoute_ = backOffUntil_;
        }
        progressFrom_ = at;
        progressSince_ = now;
    }
    if (now < backOffUntil_) return false; // from the next frame on
    const Vec3 point = waypoint_;
    const bool finalLeg = Vec3::distance(flat(point), flat(goal)) < 0.01f;
    const float far = Vec3::distance(flat(at), flat(point));
    steps_.walkTo(pad, me, point, finalLeg ? arrive : 0.5f, far > 8.0f);
    return false;
}

void BotWalker::stand(InputChannel& pad) {
    routing_ = false;
    steps_.stop(pad);
}

bool BotWalker::blocked(const GameObject& soldier, const Vec3& from, const Vec3& to, const GameObject* goalObject,
                        RaycastHit* blocker) const {
    // A body-wide sweep at the hips: solid things stop the soldier, and so do untagged volumes,
    // which its front detector takes for obstacles.
    const Vec3 origin = from + Vec3(0, kSweepHeight, 0);
    const Vec3 way = flat(to - from);
    const float length = way.magnitude();
    if (length < 1e-3f) return false;
    const GameObject* goalRoot = goalObject ? &rootOf(const_cast<GameObject&>(*goalObject)) : nullptr;
    for (const RaycastHit& hit : Physics::sphereCastAll(origin, kSweepRadius, way, length, LayerMask::defaultRaycastLayers(),
                                                        QueryTriggerInteraction::Collide)) {
        GameObject* o = hit.gameObject();
        const Collider* c = hit.collider.get();
        if (!o || !c) continue;
        const GameObject& root = rootOf(*o);
        if (&root == &soldier || &root == goalRoot) continue;
        if (c->isTrigger() && (!o->compareTag(names::tag::Untagged) || o->name() == names::object::Detector)) continue;
        if (blocker) *blocker = hit;
        return true;
    }
    return false;
}

Vec3 BotWalker::route(const GameObject& soldier, const Vec3& from, const Vec3& goal, const GameObject* goalObject) const {
    RaycastHit hit;
    if (!blocked(soldier, from, goal, goalObject, &hit)) return goal;
    const Collider* c = hit.collider.get();
    if (!c) return goal;
    // Round the obstacle by the corner of its box that makes the shorter way.
    const Bounds b = c->bounds();
    const float ex = b.extents.x + kCornerMargin, ez = b.extents.z + kCornerMargin;
    const Vec3 corners[4] = {{b.center.x - ex, from.y, b.center.z - ez}, {b.center.x + ex, from.y, b.center.z - ez},
                             {b.center.x + ex, from.y, b.center.z + ez}, {b.center.x - ex, from.y, b.center.z + ez}};
    const Vec3* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (const Vec3& corner : corners) {
        if (Vec3::distance(flat(corner), flat(from)) < 0.6f) continue; // standing on it already
        const float cost = Vec3::distance(flat(from), flat(corner)) + Vec3::distance(flat(corner), flat(goal)) +
                           (blocked(soldier, from, corner, nullptr, nullptr) ? 1000.0f : 0.0f);
        if (cost < bestCost) {
            bestCost = cost;
            best = &corner;
        }
    }
    return best ? *best : goal;
}

} // namespace kv::app
