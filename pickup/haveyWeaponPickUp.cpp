/*
 * Polls the three mounts until at least one holds a child, then stops while a flag stays set.
 * Mounts that were empty in that frame keep a false flag.
 */
#include "pickup/haveyWeaponPickUp.h"

#include "engine/core/GameObject.h"

namespace kv {

namespace {
GameObject* firstChild(const Ref<Transform>& mount) {
    return mount && mount->childCount() > 0 ? &mount->getChild(0)->gameObject() : nullptr;
}
} // namespace

void haveyWeaponPickUp::update() {
    if (!findWeapon || _zpu || _doshke || _rajema) return;
    zpuWeapon = firstChild(Zpu);
    doshkeWeapon = firstChild(Doshke);
    rajemaWeapon = firstChild(Rajema);
    _zpu = static_cast<bool>(zpuWeapon);
    _doshke = static_cast<bool>(doshkeWeapon);
    _rajema = static_cast<bool>(rajemaWeapon);
}

} // namespace kv
