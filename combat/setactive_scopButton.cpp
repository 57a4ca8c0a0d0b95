/*
 * Mirrors the enabled state of this object's weapon onto a screen button each frame, through
 * references that start() looks up once.
 */
#include "combat/setactive_scopButton.h"

#include "battle/names.h"
#include "combat/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/Transform.h"

namespace kv {

namespace {
void setActive(GameObject* obj, bool on) {
    if (obj) obj->setActive(on);
}
} // namespace

void setactive_scopButton::start() {
    Weapon = getComponent<kv::Weapon>();
    if (GameObject* ui = findWithTag(names::tag::UiControll))
        if (Transform* t = ui->transform().childAtPath(kScopeButtonPath)) scopButton = &t->gameObject();
}

void setactive_scopButton::update() {
    // The previous frame's state must be saved before weaponOn is overwritten; weaponOn begins
    // false, so a gun that starts disabled hides nothing.
    const bool was = weaponOn;
    const kv::Weapon* w = Weapon.get();
    weaponOn = w && w->enabled();
    if (weaponOn) {
        setActive(scopButton.get(), true);
    } else if (was) {
        setActive(scopButton.get(), false);
        setActive(scopImage.get(), false);
    }
}

} // namespace kv
