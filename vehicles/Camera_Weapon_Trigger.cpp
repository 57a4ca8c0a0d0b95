/*
 * Moves a weapon camera between two fixed local positions as it enters and leaves tagged volumes.
 */
#include "vehicles/Camera_Weapon_Trigger.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace kv {

void Camera_Weapon_Trigger::start() { ve = transform().localPosition(); }

void Camera_Weapon_Trigger::onTriggerEnter(Collider& other) {
    Log::info(other.gameObject().name());
    if (other.gameObject().compareTag(names::tag::cameraTriggers[0]) ||
        other.gameObject().compareTag(names::tag::cameraTriggers[1]))
        transform().setLocalPosition({0, 0, Camera_Trigger1_z});
}

void Camera_Weapon_Trigger::onTriggerExit(Collider& other) {
    // The reset goes to the parent's origin, not to the position that start stored in ve.
    if (other.gameObject().compareTag(names::tag::cameraTriggers[2])) transform().setLocalPosition({0, 0, 0});
}

} // namespace kv
