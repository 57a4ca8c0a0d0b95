/*
 * Finds a weapon by its place in the hierarchy and reparents it to the camera; both steps can be
 * called as messages.
 */
#include "combat/find_child.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace kv {

void find_child::describe(Operations<find_child>& ops) {
    ops.message("ShootSpot", &find_child::ShootSpot);
    ops.message("Shoot", &find_child::Shoot);
}

void find_child::ShootSpot() {
    meeple = transform().childAtPath("0/0");
    // A missing level leaves grandChild null, and Shoot then moves nothing.
    Transform* weapon = meeple ? meeple->getChild(0) : nullptr;
    grandChild = weapon ? &weapon->gameObject() : nullptr;
    Shoot();
}

void find_child::Shoot() {
    GameObject* weapon = grandChild.get();
    Transform* camera = ChildCamera.get();
    if (weapon && camera) weapon->transform().setParent(camera);
}

} // namespace kv
