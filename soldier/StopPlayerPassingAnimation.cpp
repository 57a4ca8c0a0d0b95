#include "soldier/StopPlayerPassingAnimation.h"

#include <algorithm>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "soldier/ThirdPersonCharacter.h"

namespace kv {

void StopPlayerPassingAnimation::onTriggerEnter(Collider& other) {
    if (!other.compareTag(names::tag::Untagged)) return;
    if (other.gameObject().name() == names::object::Detector || other.compareTag(names::tag::ResetCarColliders)) return;
    // A trigger volume (a crate's or a lying weapon's pick volume) is nothing to press against:
    // counting it stopped the soldier short of every item it walked up to.
    if (other.isTrigger()) return;
    // What the soldier carries (a weapon in the hands, a crate) hangs under the soldier and sits
    // in this volume for good: it is no obstacle.
    if (other.transform().isChildOf(transform().root())) return;
    if (std::find(inside_.begin(), inside_.end(), &other) == inside_.end()) inside_.emplace_back(&other);
    refresh();
}

void StopPlayerPassingAnimation::onTriggerExit(Collider& other) {
    if (!other.compareTag(names::tag::Untagged)) return;
    std::erase_if(inside_, [&](const Ref<Collider>& c) { return c.get() == &other; });
    refresh();
}

void StopPlayerPassingAnimation::fixedUpdate() {
    // A removed or deactivated obstacle raises no exit: forget it here.
    if (!inside_.empty()) refresh();
}

void StopPlayerPassingAnimation::refresh() {
    // A weapon picked up while it stood in the volume leaves no exit behind either.
    Transform& soldier = transform().root();
    std::erase_if(inside_, [&](const Ref<Collider>& c) {
        return !c || !c->registered() || c->transform().isChildOf(soldier);
    });
    if (ThirdPersonCharacter* body = _thirdPC.get()) body->PlayerIsMoving = inside_.empty();
}

} // namespace kv
