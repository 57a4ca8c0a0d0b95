// Poses between the scene and the world: what game code moved goes in before a step, and
// where the bodies went comes back after it.

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletWorld.h"

namespace kv::detail {

// Takes the highest version on the parent chain from t up to, but not including, ancestor. Moving
// the ancestor alone therefore leaves the result as it was. When t is the ancestor itself, the
// result is 0.
std::uint64_t relativeVersion(const Transform& t, const Transform& ancestor) {
    std::uint64_t v = 0;
    for (const Transform* p = &t; p && p != &ancestor; p = p->parent()) v = std::max(v, p->version());
    return v;
}

bool isAncestorOrSelf(const Transform& ancestor, const Transform& t) {
    for (const Transform* p = &t; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

// Bullet keeps a body's origin at its centre of mass, so the object's position is found by
// stepping back by com in body space. With com (0,1,0) and an unrotated body at (0,5,0) this gives
// (0,4,0). It undoes the offset that syncFromTransforms adds.
Vec3 BodyProxy::bodyPos() const {
    const btTransform& t = rb->getWorldTransform();
    return toKv(t * toBt(-com));
}

Quat BodyProxy::bodyRot() const { return toKv(rb->getWorldTransform().getRotation()); }

// Places a collider that has its own Bullet object; one without an object is left alone. A
// non-finite pose is refused before anything is written, so the old placement stays.
void WorldImpl::placeStandalone(ColliderProxy& p) {
    if (!p.object) return;
    Transform& t = p.collider->transform();
    if (!t.position().isFinite() || !t.rotation().isFinite()) {
        Log::once(LogLevel::Error, "physics-nan-collider:" + p.collider->gameObject().name(),
                  "physics: '" + p.collider->gameObject().name() + "' has a non-finite pose; its collider stays put");
        return;
    }
    // A controller takes only the position, so turning its transform does not tilt the shape.
    btTransform tr = p.isController ? btTransform(btQuaternion::getIdentity(), toBt(t.position())) * p.centerOffset
                                    : toBt(t.position(), t.rotation()) * p.centerOffset;
    p.object->setWorldTransform(tr);
    p.object->setInterpolationWorldTransform(tr);
    // Without a broadphase handle the object is not in the world and has no AABB to update.
    if (p.object->getBroadphaseHandle()) world.updateSingleAabb(p.object.get());
}

// Bodies are handled first, then the queued colliders, because these can mark bodies dirty again.
// The remaining rebuilds follow, and joints come last so that they are built on the finished
// bodies.
void WorldImpl::syncFromTransforms(float dt) {
    for (auto& up : bodies) {
        BodyProxy& bp = *up;
        Rigidbody& b = *bp.body;
        Transform& t = b.transform();
        if (bp.dirty) rebuildBody(bp);
        std::uint64_t v = t.worldVersion();
        btRigidBody& rb = *bp.rb;
        if (v != bp.writtenVersion && !(t.position().isFinite() && t.rotation().isFinite())) {
            // A broken pose from game code never reaches the solver: the body stays where it was.
            Log::once(LogLevel::Error, "physics-nan-body:" + b.gameObject().name(), "physics: '" + b.gameObject().name() +
                                                               "' was given a non-finite pose; the body keeps its last one");
            // Writing the body's own pose back and recording that version makes the next test see
            // no move.
            t.setPositionAndRotation(bp.bodyPos(), bp.bodyRot());
            v = t.worldVersion();
            bp.writtenVersion = v;
        }
        // writtenVersion is the version left by the last sync or writeBack, so a difference means
        // something else has moved the transform since.
        if (v != bp.writtenVersion) {
            btTransform pose = toBt(t.position(), t.rotation()) * btTransform(btQuaternion::getIdentity(), toBt(bp.com));
            rb.setWorldTransform(pose);
            rb.setInterpolationWorldTransform(pose);
            // A sleeping body would otherwise stay asleep at its new place, even in mid-air.
            if (!b.isKinematic_) rb.activate(true);
            world.updateSingleAabb(&rb);
            bp.writtenVersion = v;
        }
        if (b.isKinematic_) {
            if (bp.hasTargetPos || bp.hasTargetRot) {
                // A target may be set for position or rotation alone; the other half comes from
                // the transform.
                Vec3 p = bp.hasTargetPos ? bp.targetPos : t.position();
                Quat q = bp.hasTargetRot ? bp.targetRot : t.rotation();
                // The interpolation pose stays behind, so the step gives the body the velocity
                // of this move and it pushes what is in its way.
                rb.setWorldTransform(toBt(p, q) * btTransform(btQuaternion::getIdentity(), toBt(bp.com)));
                world.updateSingleAabb(&rb);
            } else {
                // With both poses equal, Bullet derives zero velocity for a kinematic body that
                // has no target.
                rb.setInterpolationWorldTransform(rb.getWorldTransform());
            }
        } else if (rb.isActive()) {
            // Drag scales velocity once per step: drag 2 at dt 0.02 keeps 0.96 of it. Drag 60
            // would give -0.2, which the clamp turns into a full stop instead of a reversal.
            float lf = std::max(0.0f, 1.0f - b.drag_ * dt);
            float af = std::max(0.0f, 1.0f - b.angularDrag_ * dt);
            if (lf != 1.0f) rb.setLinearVelocity(rb.getLinearVelocity() * lf);
            if (af != 1.0f) rb.setAngularVelocity(rb.getAngularVelocity() * af);
        }
        // Taken after drag and before the solver changes it.
        bp.preStepVelocity = toKv(rb.getLinearVelocity());
    }
    // Only the colliders whose transform or layer changed since the last step, in registration
    // order.
    std::erase(moved, nullptr);
    // Sorting by slot makes the result independent of the order in which game code moved things.
    // Null entries must be gone by now, since the comparison reads through the pointers.
    std::sort(moved.begin(), moved.end(), [](const ColliderProxy* a, const ColliderProxy* b) { return a->slot < b->slot; });
    // The loop walks visiting, so anything added to moved meanwhile cannot disturb it.
    visiting.swap(moved);
    for (ColliderProxy* vp : visiting) vp->queued = false;
    for (ColliderProxy* vp : visiting) {
        ColliderProxy& p = *vp;
        Transform& t = p.collider->transform();
        std::uint64_t v = t.worldVersion();
        int layer = p.collider->gameObject().layer() & 31;
        if (v == p.seenVersion && layer == p.layer) continue;
        p.seenVersion = v;
        if (layer != p.layer) {
            colliderChanged(*p.collider);
            continue;
        }
        if (!p.isController) {
            // The present owner is kept while its transform is still above the collider; otherwise
            // findOwner searches again, and a different answer means binding anew.
            BodyProxy* want = p.owner && isAncestorOrSelf(p.owner->body->transform(), t) ? p.owner : findOwner(*p.collider);
            if (want != p.owner) {
                unbind(p);
                bind(p);
                continue;
            }
            Vec3 s = t.lossyScale();
            // A new scale cannot be met by moving the object, so it goes through colliderChanged.
            if (s != p.builtScale) {
                colliderChanged(*p.collider);
                continue;
            }
        }
        // A collider that is part of a body costs a rebuild only when it moved relative to that
        // body, not when both moved together.
        if (p.object) placeStandalone(p);
        else if (p.owner && relativeVersion(t, p.owner->body->transform()) != p.seenRelVersion) p.owner->dirty = true;
    }
    visiting.clear();
    for (auto& up : bodies)
        if (up->dirty) rebuildBody(*up);
    for (auto& j : joints)
        if (j->dirty) buildJoint(*j);
}

void WorldImpl::writeBack() {
    for (auto& up : bodies) {
        BodyProxy& bp = *up;
        Rigidbody& b = *bp.body;
        Transform& t = b.transform();
        btRigidBody& rb = *bp.rb;
        const std::uint64_t bodyVersion = bp.writtenVersion;
        if (b.isKinematic_) {
            if (bp.hasTargetPos || bp.hasTargetRot) {
                t.setPositionAndRotation(bp.bodyPos(), bp.bodyRot());
                bp.hasTargetPos = bp.hasTargetRot = false;
                bp.writtenVersion = t.worldVersion();
            }
        } else if (rb.isActive()) {
            btVector3 w = rb.getAngularVelocity();
            float wl = w.length();
            // Shortens the spin but keeps its axis: at length 14 with a limit of 7 the factor is
            // 0.5.
            if (wl > b.maxAngularVelocity_ && wl > 0) rb.setAngularVelocity(w * (b.maxAngularVelocity_ / wl));
            t.setPositionAndRotation(bp.bodyPos(), bp.bodyRot());
            bp.writtenVersion = t.worldVersion();
        }
        if (bp.writtenVersion == bodyVersion) continue; // it did not move
        // These triggers have objects of their own, which the solver does not carry along with the
        // body. Recording the version keeps the next sync from placing them a second time.
        for (ColliderProxy* trig : bp.triggers) {
            placeStandalone(*trig);
            trig->seenVersion = trig->collider->transform().worldVersion();
        }
    }
    // The next query or step brings the moved bodies' AABBs up to date.
    aabbsStale = true;
}

} // namespace kv::detail
