/*
 * Supplies the parts of a GunnerSeat for a gun whose soldier is animated through floats alone.
 * takeExtra() collects the soldier's components, and switchOwnAim() later uses the aim found
 * there.
 */
#include "vehicles/car_weapon2.h"

#include "battle/names.h"
#include "combat/Aiming_position.h"
#include "vehicles/Update_Car_Weapon2.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RigidbodySync.h"

namespace kv {

void car_weapon2::describe(Operations<car_weapon2>& ops) { ops.inherit<GunnerSeat>(); }

Component* car_weapon2::perFrame() const { return _Update_Car_Weapon2.get(); }

void car_weapon2::takeExtra(GameObject& soldier) {
    Aiming = soldier.getComponentInChildren<Aiming_position>(true);
    player = soldier.transform().childAtPath("0/0");
    // The network components are looked up online only; offline both handles stay as they were.
    if (!Offline) {
        pv = soldier.getComponent<NetworkView>();
        prv = soldier.getComponent<RigidbodySync>();
    }
}

void car_weapon2::animateMan() {
    if (Animator* a = manimator.get()) {
        a->setFloat(names::anim::Forward, 0);
        a->setFloat(names::anim::Turn, 0);
        // Aim is levelled on manning only; animateLeave() leaves this float alone.
        a->setFloat(names::anim::AimingUp, 0);
    }
}

void car_weapon2::animateLeave() {
    if (Animator* a = manimator.get()) {
        a->setFloat(names::anim::Forward, 0);
        a->setFloat(names::anim::Turn, 0);
    }
}

void car_weapon2::switchOwnAim(bool on) {
    // A soldier without an Aiming_position is simply left as he is.
    if (Aiming_position* a = Aiming.get()) a->setEnabled(on);
}

} // namespace kv
