/*
 * Adjusts the feet in the animator's IK pass. The weights come from two animator parameters, so
 * the animation decides how strongly each foot is held. A ray is then cast down for each foot, and
 * the nearest object outside the soldier decides whether the foot is moved.
 */
#include "soldier/IKFootPlacement.h"

#include <algorithm>

#include "battle/names.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/DeviceInput.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace kv {

void IKFootPlacement::start() { anim = getComponent<Animator>(); }

void IKFootPlacement::update() {
    Animator* a = anim.get();
    if (a && DeviceInput::getKeyDown(KeyCode::Space)) a->setBool(names::anim::Walk, !a->getBool(names::anim::Walk));
}

void IKFootPlacement::onAnimatorIK(int) {
    Animator* a = anim.get();
    if (!a) return;
    const float left = a->getFloat(names::anim::IKLeftFootWeight);
    const float right = a->getFloat(names::anim::IKRightFootWeight);
    a->setIKPositionWeight(AvatarIKGoal::LeftFoot, left);
    a->setIKRotationWeight(AvatarIKGoal::LeftFoot, left);
    a->setIKPositionWeight(AvatarIKGoal::RightFoot, right);
    a->setIKRotationWeight(AvatarIKGoal::RightFoot, right);
    const Transform& root = transform().root();
    for (AvatarIKGoal foot : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot}) {
        // The ray starts one unit above the foot, so ground higher than the animated foot is found
        // too. The length adds that unit back: 1.1 by default, which ends 0.1 below the foot.
        const Vec3 from = a->getIKPosition(foot) + Vec3::up();
        // The nearest ground below, passing over the soldier's own colliders.
        std::vector<RaycastHit> hits = Physics::raycastAll(from, Vec3::down(), DistanceToGround + 1, layerMask,
                                                           QueryTriggerInteraction::Ignore);
        // The loop stops at the first object that is not the soldier's, so the hits must run from
        // near to far.
        std::sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
        for (const RaycastHit& hit : hits) {
            GameObject* o = hit.gameObject();
            if (!o || &o->transform().root() == &root) continue;
            if (o->compareTag(names::tag::Walkable)) {
                a->setIKPosition(foot, hit.point + Vec3::up() * DistanceToGround);
                // The body's forward gives the direction and the surface normal gives the up axis,
                // so the foot tilts with the slope but still points where the soldier faces.
                a->setIKRotation(foot, Quat::lookRotation(transform().forward(), hit.normal));
            }
            // The nearest foreign object settles it, tagged or not: an untagged crate on walkable
            // ground leaves the foot as animated.
            break;
        }
    }
}

} // namespace kv
