#include "combat/setactive_scopButton.h"

#include "combat/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "pickup/PickupCommon.h"

namespace kv {

void setactive_scopButton::start() {
    Weapon = getComponent<kv::Weapon>();
    if (Transform* t = pickup::uiSlot(kScopeButtonPath)) scopButton = &t->gameObject();
}

void setactive_scopButton::update() {
    const bool was = weaponOn;
    const kv::Weapon* w = Weapon.get();
    weaponOn = w && w->enabled();
    if (weaponOn) {
        pickup::setActive(scopButton.get(), true);
    } else if (was) {
        pickup::setActive(scopButton.get(), false);
        pickup::setActive(scopImage.get(), false);
    }
}

} // namespace kv
