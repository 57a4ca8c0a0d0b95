/*
 * Gives seats small steps that tolerate missing parts. Building a Soldier looks up its components
 * once, and its getters then derive further parts from those pointers and from the order of the
 * child objects. It holds raw pointers and a reference, so it must not outlive the soldier object.
 * The free functions throw switches by enabling components or sending named messages.
 */
#include "vehicles/SeatParts.h"

#include "battle/names.h"
#include "combat/Rnder_weapon.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"
#include "pickup/AmmoPickUp.h"
#include "pickup/HaveWeapon.h"
#include "pickup/PickupCommon.h"
#include "soldier/ThirdPersonUserControl.h"

namespace kv::seat {

Soldier::Soldier(GameObject& soldier)
    : root(soldier),
      user(soldier.getComponent<ThirdPersonUserControl>()),
      have(soldier.getComponent<HaveWeapon>()),
      animator(pickup::animatorOf(soldier)) {}

Component* Soldier::turning() const { return user ? user->RotatZ.get() : nullptr; }

GameObject* Soldier::camera() const {
    // Found by position, so reordering the soldier's children changes which object this returns.
    Transform* t = root.transform().getChild(2);
    return t ? &t->gameObject() : nullptr;
}

Transform* Soldier::firstGrandchild() const { return root.transform().childAtPath("0/0"); }

Rnder_weapon* Soldier::renderOf(int which) const {
    if (!have) return nullptr;
    // Only 1 selects the first weapon; 0, 2 or another number gives Weapon2.
    GameObject* w = which == 1 ? have->Weapon.get() : have->Weapon2.get();
    return w ? w->getComponent<Rnder_weapon>() : nullptr;
}

void setEnabled(Component* c, bool on) {
    if (c) c->setEnabled(on);
}

void holsterCarried(HaveWeapon* have, bool haveweapon, bool haveAmmo, AmmoPickUp* ammo) {
    // The crate wins: with both flags set the holster messages are skipped and only drop_enter
    // goes out.
    if (haveweapon && !haveAmmo && have) {
        sendMessage(have->gameObject(), names::msg::Ammo_weapon1);
        sendMessage(have->gameObject(), names::msg::Ammo_weapon2);
    }
    if (haveAmmo && ammo) sendMessage(ammo->gameObject(), names::msg::drop_enter);
}

void setListener(GameObject* camera, bool on) {
    if (!camera) return;
    if (auto* l = camera->getComponentInChildren<AudioListener>(true)) l->setEnabled(on);
}

void turnLights(const std::vector<Ref<Transform>>& lights, float yaw) {
    for (const Ref<Transform>& l : lights)
        if (Transform* t = l.get()) t->setLocalRotation(Quat::euler(0, yaw, 0));
}

void sendRender(Rnder_weapon* weapon, const char* message) {
    if (weapon) sendMessage(weapon->gameObject(), Name(message));
}

} // namespace kv::seat
