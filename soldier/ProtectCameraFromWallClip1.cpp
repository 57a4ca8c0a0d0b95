/*
 * Shortens the distance between a camera and its pivot while something solid lies between them.
 * start records the camera, its pivot and the resting distance, and lateUpdate probes backwards
 * from the pivot and eases the current distance towards the result. MoveForwrad flips
 * scopecamera12, which suspends that probing while the scope position is in use.
 */
#include "soldier/ProtectCameraFromWallClip1.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"

namespace kv {

void ProtectCameraFromWallClip1::describe(Operations<ProtectCameraFromWallClip1>& ops) {
    ops.message("MoveForwrad", &ProtectCameraFromWallClip1::MoveForwrad);
}

void ProtectCameraFromWallClip1::start() {
    if (Camera* cam = gameObject().getComponentInChildren<Camera>(true)) {
        m_Cam = &cam->transform();
        Transform* p = cam->transform().parent();
        // A camera without the needed parent leaves the pivot null, and lateUpdate then does
        // nothing.
        m_Pivot = m_pivot_your_chois && p ? p->parent() : p;
        m_OriginalDist = m_CurrentDist = cam->transform().localPosition().magnitude();
    }
    if (Button* b = ScopCameraMove.get()) {
        // The listener holds a handle, not a bare pointer, so a click after this component is gone
        // is ignored.
        Ref<ProtectCameraFromWallClip1> self(this);
        b->onClick.addListener([self] {
            if (self) self->MoveForwrad();
        });
    }
}

bool ProtectCameraFromWallClip1::blocks(const Collider* c) const {
    if (!c || c->isTrigger()) return false;
    const Rigidbody* body = c->attachedRigidbody();
    return !(body && body->compareTag(dontClipTag));
}

void ProtectCameraFromWallClip1::lateUpdate() {
    Transform* cam = m_Cam.get();
    Transform* pivot = m_Pivot.get();
    if (!cam || !pivot || scopecamera12) return;

    float targetDist = m_OriginalDist;
    m_Ray.origin = pivot->position() + pivot->forward() * sphereCastRadius;
    m_Ray.direction = -pivot->forward();

    initialIntersect = false;
    for (Collider* c : Physics::overlapSphere(m_Ray.origin, sphereCastRadius))
        if (blocks(c)) {
            initialIntersect = true;
            break;
        }
    if (initialIntersect) {
        m_Ray.origin += pivot->forward() * sphereCastRadius;
        m_Hits = Physics::raycastAll(m_Ray.origin, m_Ray.direction, m_OriginalDist - sphereCastRadius);
    } else {
        // The start lies one radius in front of the pivot, so the extra radius makes the sphere's
        // centre end at the full distance: with 3 and 0.1 it travels 3.1, from 0.1 ahead to 3.0
        // behind.
        m_Hits = Physics::sphereCastAll(m_Ray.origin, sphereCastRadius, m_Ray.direction, m_OriginalDist + sphereCastRadius);
    }
    std::sort(m_Hits.begin(), m_Hits.end(), m_RayHitComparer);

    // Each pass judges afresh: a wall that has gone no longer protects.
    hitSomething = false;
    float nearest = std::numeric_limits<float>::infinity();
    for (const RaycastHit& h : m_Hits) {
        // Hits are sorted, so the first blocking one wins and farther ones fail the distance test
        // before blocks is asked.
        if (h.distance < nearest && blocks(h.collider.get())) {
            nearest = h.distance;
            // Points behind the pivot have negative local z, so a hit at z = -1.2 gives a distance
            // of 1.2.
            targetDist = -pivot->inverseTransformPoint(h.point).z;
            hitSomething = true;
        }
    }
    protecting_ = hitSomething;

    m_CurrentDist = Mathf::smoothDamp(m_CurrentDist, targetDist, m_MoveVelocity,
                                      m_CurrentDist > targetDist ? clipMoveTime : returnTime, Time::deltaTime());
    // The minimum outranks the wall: an obstacle 0.2 behind the pivot still leaves the camera at
    // closestDistance, 0.5 by default.
    m_CurrentDist = Mathf::clamp(m_CurrentDist, closestDistance, m_OriginalDist);
    cam->setLocalPosition(Vec3::back() * m_CurrentDist);
}

void ProtectCameraFromWallClip1::MoveForwrad() {
    if (scopecamera12) {
        // Back from the scope to where the rig was, and the wall handling resumes.
        scopecamera12 = false;
        transform().setLocalPosition(unscopedPosition_);
        return;
    }
    // Saved before the move overwrites it, since the next call restores this position.
    unscopedPosition_ = transform().localPosition();
    transform().setLocalPosition({X, Y, Z});
    scopecamera12 = true;
}

} // namespace kv
