/*
 * Works in two separate messages: ShootSpotD finds and places the weapon, and ShootD later hangs
 * it under the camera's slot. ShootD relies on the grandChild that ShootSpotD stored.
 */
#include "combat/find_child1.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace kv {

void find_child1::describe(Operations<find_child1>& ops) {
    ops.message("ShootSpotD", &find_child1::ShootSpotD);
    ops.message("ShootD", &find_child1::ShootD);
}

void find_child1::ShootSpotD() {
    meeple = transform().getChild(0);
    // The path 0/0 is the first child of meeple, so the weapon is aligned with its own parent.
    Transform* weapon = transform().childAtPath("0/0");
    grandChild = weapon ? &weapon->gameObject() : nullptr;
    if (GameObject* g = grandChild.get(); g && meeple)
        g->transform().setPositionAndRotation(meeple->position(), meeple->rotation());
}

void find_child1::ShootD() {
    GameObject* weapon = grandChild.get();
    Transform* camera = ChildCamera1.get();
    Transform* slot = camera ? camera->childAtPath("0/0") : nullptr;
    if (weapon && slot) weapon->transform().setParent(slot);
    Log::info("ShootD");
}

} // namespace kv
