/*
 * Moves an upright capsule by sweeping it through the Bullet world and correcting the result, with
 * no forces involved. A move first pushes the capsule out of overlaps, then goes up, sideways and
 * down in separate sweeps, and repeats this without the step when stepping up led onto ground that
 * is too steep. The flags it stores carry over to the next call: isGrounded() reads them, and
 * simpleMove() uses that to decide whether its gathered fall speed starts again from zero.
 * Surfaces met on the way are collected and reported only after the transform, the physics object,
 * flags and velocity are up to date.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletWorld.h"

namespace kv {

using detail::ColliderProxy;
using detail::ObjectTag;
using detail::toBt;
using detail::toKv;

namespace {

// Bounds the work in a tight corner, where each wall turns the motion into another; what is left
// after four slides is dropped.
constexpr int kSlideIterations = 4;

// The nearest surface a sweep runs into, skipping the controller itself, triggers, layers its
// own layer does not collide with, and surfaces it is moving away from.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self;
    const detail::WorldImpl* world;
    std::uint32_t selfLayers;
    btVector3 dir;
    const btCollisionObject* hitObject = nullptr;
    ColliderProxy* hitCollider = nullptr;
    btVector3 normal, point;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj == self || !obj->hasContactResponse()) return false;
        auto* tag = static_cast<const ObjectTag*>(obj->getUserPointer());
        if (!tag || !tag->solid || tag->trigger) return false;
        return world->layersCollide(selfLayers, tag->layers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Returning the fraction unchanged leaves the search range as it was, so a surface behind
        // this one can still be found. Surfaces parallel to the motion are skipped too, which lets
        // the capsule slide along a wall it already touches.
        if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
        auto* tag = static_cast<const ObjectTag*>(r.m_hitCollisionObject->getUserPointer());
        ColliderProxy* p = tag->collider;
        // A body made of several colliders has no single one in its tag, so the child index picks
        // it from the body's solids. An index out of range falls back to the first solid, and an
        // empty list gives null.
        if (!p && tag->body) {
            auto& s = tag->body->solids;
            int i = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
            p = i >= 0 && i < static_cast<int>(s.size()) ? s[static_cast<std::size_t>(i)] : (s.empty() ? nullptr : s[0]);
        }
        m_closestHitFraction = r.m_hitFraction;
        hitObject = r.m_hitCollisionObject;
        hitCollider = p;
        normal = n.fuzzyZero() ? n : n.normalized();
        point = r.m_hitPointLocal;
        // The smaller fraction tells Bullet to pass over anything farther away from now on, so the
        // last accepted hit is the nearest.
        return r.m_hitFraction;
    }
};

// Gathers one push vector that leads out of the overlaps found around a temporary probe. The
// controller's own object sits at nearly the same place and must be left out, or it would push
// itself.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;  // the probe
    const btCollisionObject* owner; // the controller's own object
    const detail::WorldImpl* world;
    std::uint32_t selfLayers;
    btVector3 push{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj == self || obj == owner || !obj->hasContactResponse()) return false;
        auto* tag = static_cast<const ObjectTag*>(obj->getUserPointer());
        if (!tag || !tag->solid || tag->trigger) return false;
        return world->layersCollide(selfLayers, tag->layers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float d = cp.getDistance();
        // Bullet gives overlap as a negative distance; mere touching, or less than 0.0001 of
        // depth, needs no push.
        if (d >= -1e-4f) return 0;
        // The normal points from the second object towards the first.
        btVector3 n = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        btVector3 want = n * -d;
        // Keeps the strongest push per axis instead of the sum, since one floor often gives
        // several contacts. Depths of 0.02 and 0.05 against the same floor lift by 0.05, not 0.07.
        for (int i = 0; i < 3; ++i)
            if (std::fabs(want[i]) > std::fabs(push[i])) push[i] = want[i];
        return 0;
    }
};

// The nearest solid surface straight below a point, for telling a ledge's edge from a slope.
struct DownRay : btCollisionWorld::ClosestRayResultCallback {
    DownRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    const btCollisionObject* self = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj == self || !obj->hasContactResponse()) return false;
        auto* tag = static_cast<const ObjectTag*>(obj->getUserPointer());
        return tag && tag->solid && !tag->trigger;
    }
};

} // namespace

Rigidbody* ControllerColliderHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
GameObject* ControllerColliderHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
// For a collider that is part of a body this is the body's transform, which may belong to a parent
// of the collider's object.
Transform* ControllerColliderHit::transform() const {
    if (!collider) return nullptr;
    if (Rigidbody* rb = collider->attachedRigidbody()) return &rb->transform();
    return &collider->transform();
}

// Non-finite values leave the old radius in place and negative ones become 0, so the shape is
// never built from either.
void CharacterController::setRadius(float r) {
    if (!std::isfinite(r)) return;
    radius_ = std::max(0.0f, r);
    shapeChanged();
}
void CharacterController::setHeight(float h) {
    if (!std::isfinite(h)) return;
    height_ = std::max(0.0f, h);
    shapeChanged();
}
void CharacterController::setCenter(const Vec3& c) {
    if (!c.isFinite()) return;
    center_ = c;
    shapeChanged();
}
// Like the step, skin and minimum distance, this is read afresh by move(), so the physics shape
// need not be told.
void CharacterController::setSlopeLimit(float deg) {
    if (std::isfinite(deg)) slopeLimit_ = Mathf::clamp(deg, 0.0f, 180.0f);
}
void CharacterController::setStepOffset(float h) {
    if (std::isfinite(h)) stepOffset_ = std::max(0.0f, h);
}
// The lower bound keeps the gap used by the sweeps above zero.
void CharacterController::setSkinWidth(float w) {
    if (std::isfinite(w)) skinWidth_ = std::max(0.0001f, w);
}
void CharacterController::setMinMoveDistance(float d) {
    if (std::isfinite(d)) minMoveDistance_ = std::max(0.0f, d);
}

detail::ShapeDesc CharacterController::shapeDesc() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeDesc::Kind::Capsule;
    d.center = center_;
    d.radius = radius_;
    d.height = height_;
    d.direction = 1;
    return d;
}

// Finds the nearest point on the capsule's inner segment, then goes out from it by the radius.
// Height 2 and radius 0.5 give a segment reaching 0.5 above and below the centre. Rotation and
// scale of the transform play no part, as in move().
Vec3 CharacterController::closestPoint(const Vec3& p) const {
    Vec3 c = transform().position() + center_;
    float half = std::max(0.0f, height_ * 0.5f - radius_);
    Vec3 a = c + Vec3::up() * half, b = c - Vec3::up() * half;
    Vec3 ab = b - a;
    // When the height is no more than twice the radius the segment has no length, and dividing by
    // it must be avoided.
    float t = ab.sqrMagnitude() > 1e-12f ? Mathf::clamp01(Vec3::dot(p - a, ab) / ab.sqrMagnitude()) : 0.0f;
    Vec3 s = a + ab * t;
    Vec3 d = p - s;
    float m = d.magnitude();
    return m <= radius_ ? p : s + d * (radius_ / m);
}

// The fall speed restarts when the last move ended on ground, but one frame of gravity is added
// straight away. That small downward part makes move() look for the ground again, so a standing
// controller stays grounded.
bool CharacterController::simpleMove(const Vec3& speed) {
    float dt = Time::deltaTime();
    if (isGrounded()) simpleFall_ = {};
    simpleFall_ += Physics::gravity() * dt;
    move(Vec3(speed.x, 0, speed.z) * dt + simpleFall_ * dt);
    return isGrounded();
}

CollisionFlags CharacterController::move(const Vec3& motion) {
    if (!motion.isFinite()) return flags_;
    Transform& t = transform();
    Vec3 startFeet = t.position();
    float dt = Time::deltaTime();
    detail::WorldImpl* w = detail::implOf(scene());
    ColliderProxy* proxy = physicsProxy();
    // Without a physics object, or with detection off, the motion is applied whole and the flags
    // are cleared, so the controller counts as not grounded.
    if (!proxy || !proxy->object || !detectCollisions_) {
        t.setPosition(startFeet + motion);
        flags_ = CollisionFlags::None;
        velocity_ = dt > 0 ? motion / dt : Vec3{};
        return flags_;
    }
    // The old flags stay on purpose of the rule that nothing moved: a grounded controller remains
    // grounded through a tiny move.
    if (motion.magnitude() < minMoveDistance_) {
        velocity_ = {};
        return flags_;
    }
    // The shape and object pointers are taken after this call, so none is held across it.
    w->flush();

    auto* shape = static_cast<btConvexShape*>(proxy->shape.get());
    const btCollisionObject* self = proxy->object.get();
    std::uint32_t layers = 1u << (gameObject().layer() & 31);
    float gap = skinWidth_;
    // Slopes are compared through the normal's y: a limit of 45 degrees gives about 0.707, and a
    // smaller y means a steeper surface.
    float cosLimit = std::cos(slopeLimit_ * Mathf::Deg2Rad);
    std::vector<ControllerColliderHit> hits;

    struct Sweep {
        bool hit = false;
        Vec3 normal, point;
        ColliderProxy* collider = nullptr;
    };
    // Moves `pos` along `delta` until it is `gap` short of the first surface in the way.
    auto sweep = [&](Vec3& pos, const Vec3& delta) {
        Sweep s;
        float len = delta.magnitude();
        if (len < 1e-6f) return s;
        Vec3 dir = delta / len;
        SweepCallback cb;
        cb.self = self;
        cb.world = w;
        cb.selfLayers = layers;
        cb.dir = toBt(dir);
        btTransform from(btQuaternion::getIdentity(), toBt(pos));
        // The sweep looks `gap` farther than the motion, so that a surface just beyond its end is
        // also kept at a distance.
        btTransform to(btQuaternion::getIdentity(), toBt(pos + dir * (len + gap)));
        w->world.convexSweepTest(shape, from, to, cb);
        if (!cb.hitObject) {
            pos += delta;
            return s;
        }
        // With len 1, gap 0.08 and a hit at fraction 0.5, the surface is 0.54 away and the capsule
        // travels 0.46. If it is already within the gap the result would be negative, and 0 keeps
        // it from moving backwards.
        float travel = std::max(0.0f, cb.m_closestHitFraction * (len + gap) - gap);
        pos += dir * std::min(travel, len);
        s.hit = true;
        s.normal = toKv(cb.normal);
        s.point = toKv(cb.point);
        s.collider = cb.hitCollider;
        if (cb.hitCollider)
            hits.push_back({this, cb.hitCollider->collider, s.point, s.normal, dir, len});
        return s;
    };
    // Pushes the capsule out of anything it was left overlapping (a body moved into it).
    auto recover = [&](Vec3& pos) {
        // Leaving one body can push the capsule into another, so the test is repeated from the new
        // place, at most four times.
        for (int i = 0; i < 4; ++i) {
            btCollisionObject probe;
            probe.setCollisionShape(shape);
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(pos)));
            PenetrationCallback cb;
            cb.self = &probe;
            cb.owner = self;
            cb.world = w;
            cb.selfLayers = layers;
            w->world.contactTest(&probe, cb);
            if (cb.push.fuzzyZero()) return;
            pos += toKv(cb.push);
        }
    };

    CollisionFlags flags = CollisionFlags::None;
    Vec3 horizontal(motion.x, 0, motion.z);
    float vertical = motion.y;
    // From here on positions are those of the capsule's centre; the offset is taken off again when
    // the transform is set.
    Vec3 startCenter = startFeet + center_;

    // Runs one whole move from the same start, so a second call does not depend on the first. Only
    // `hits` is shared and keeps growing. The ground normal and point are written just when ground
    // is found.
    auto attempt = [&](bool stepUp, CollisionFlags& f, Vec3& groundNormal, Vec3& groundPoint, bool& grounded) {
        f = CollisionFlags::None;
        grounded = false;
        Vec3 pos = startCenter;
        recover(pos);
        float up = std::max(0.0f, vertical) + (stepUp && horizontal.sqrMagnitude() > 0 ? stepOffset_ : 0.0f);
        float raised = 0;
        if (up > 0) {
            Vec3 before = pos;
            Sweep s = sweep(pos, Vec3::up() * up);
            raised = pos.y - before.y;
            // A ceiling met only because of the step is not reported as Above, since the caller
            // did not ask to go up.
            if (s.hit && vertical > 0) f = f | CollisionFlags::Above;
        }
        Vec3 remaining = horizontal;
        for (int i = 0; i < kSlideIterations && remaining.sqrMagnitude() > 1e-10f; ++i) {
            Vec3 before = pos;
            Sweep s = sweep(pos, remaining);
            if (!s.hit) break;
            remaining -= pos - before;
            // Climbing happens only through the step: in this pass everything is a wall, or
            // the rim of a ledge would lift the capsule higher than the step offset.
            Vec3 n = s.normal;
            if (n.y < cosLimit) f = f | CollisionFlags::Sides;
            if (n.y < -0.1f) f = f | CollisionFlags::Above;
            Vec3 nh = Vec3(n.x, 0, n.z).normalized();
            if (nh == Vec3{}) break;
            // Takes out the part that runs into the wall. A remaining (1, 0, 1) against a normal
            // of (-1, 0, 0) becomes (0, 0, 1).
            remaining = remaining - nh * Vec3::dot(remaining, nh);
            remaining.y = 0;
        }
        // Come back down by the step (and by the downward part of the motion); what is met on
        // the way down is the ground.
        float down = (raised - std::min(raised, std::max(0.0f, vertical))) + std::max(0.0f, -vertical);
        // A step of 0.3 with an upward motion of 0.1 raises by 0.4 and comes down 0.3; with a fall
        // of 0.2 instead it comes down 0.5. At 0 no ground is looked for, and the move ends
        // ungrounded.
        if (down > 0) {
            Sweep s = sweep(pos, Vec3::down() * down);
            if (s.hit) {
                f = f | CollisionFlags::Below;
                grounded = true;
                groundNormal = s.normal;
                groundPoint = s.point;
            }
        }
        return pos;
    };

    Vec3 groundNormal{0, 1, 0}, groundPoint{};
    bool grounded = false;
    std::size_t hitsBefore = hits.size();
    Vec3 pos = attempt(true, flags, groundNormal, groundPoint, grounded);
    // Stepping up must not carry the controller up a slope it could not walk. A steep contact
    // can also be the rim of a ledge being climbed: then the ground below the centre is flat.
    bool steepBelow = false;
    if (grounded && groundNormal.y < cosLimit && pos.y > startCenter.y + 1e-3f) {
        btVector3 from = toBt(pos), to = toBt(pos + Vec3::down() * (height_ * 0.5f + stepOffset_ + gap));
        DownRay ray(from, to);
        ray.self = self;
        w->world.rayTest(from, to, ray);
        // The normal is read only when the ray hit something. The last test also turns down a
        // contact lying higher above the starting position than the step allows.
        steepBelow = !ray.hasHit() || ray.m_hitNormalWorld.normalized().y() < cosLimit ||
                     groundPoint.y - startFeet.y > stepOffset_ + 1e-3f;
    }
    if (steepBelow) {
        // The first attempt is thrown away, so receivers must not hear of surfaces met only on its
        // path.
        hits.resize(hitsBefore);
        pos = attempt(false, flags, groundNormal, groundPoint, grounded);
    }

    t.setPosition(pos - center_);
    w->placeStandalone(*proxy);
    // Read after setPosition, so that it is the version of the position just written.
    proxy->seenVersion = t.worldVersion();
    flags_ = flags;
    // Measured from the distance really covered, so walking straight into a wall gives a velocity
    // near zero whatever motion was asked for.
    velocity_ = dt > 0 ? (t.position() - startFeet) / dt : Vec3{};

    if (!hits.empty()) {
        // The list is copied first because a handler may add or remove components, which would
        // upset a loop over the object's own list.
        std::vector<Ref<Component>> receivers;
        for (const auto& c : gameObject().components()) receivers.emplace_back(c.get());
        for (const ControllerColliderHit& h : hits)
            for (auto& r : receivers)
                if (auto* rec = dynamic_cast<ControllerColliderHitReceiver*>(r.get())) rec->onControllerColliderHit(h);
    }
    // This is the member, not the local value: a handler that calls move() itself changes what is
    // returned here.
    return flags_;
}

} // namespace kv
