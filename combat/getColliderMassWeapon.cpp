/*
 * Keeps one flag per load zone, set on entering and cleared on leaving a collider with the
 * matching tag.
 */
#include "combat/getColliderMassWeapon.h"

#include "battle/names.h"
#include "engine/physics/Collider.h"

namespace kv {

// The flags are independent, so two can be true while the volume overlaps two zones; other tags
// change nothing.
void getColliderMassWeapon::setZone(Collider& other, bool inside) {
    if (other.compareTag(names::tag::massleft)) massLeft = inside;
    else if (other.compareTag(names::tag::massRight)) massRight = inside;
    else if (other.compareTag(names::tag::massCenter)) massCenter = inside;
}

void getColliderMassWeapon::onTriggerEnter(Collider& other) { setZone(other, true); }
void getColliderMassWeapon::onTriggerExit(Collider& other) { setZone(other, false); }

} // namespace kv
