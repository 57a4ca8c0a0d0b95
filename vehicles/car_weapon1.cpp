/*
 * Supplies the parts of a GunnerSeat that differ for this kind of gun. takeExtra() takes the leg
 * constraints from the soldier, and placeLimbs() later writes to them. The two animate methods
 * write to the soldier's animator and branch on _106Animationplayer.
 */
#include "vehicles/car_weapon1.h"

#include "battle/names.h"
#include "vehicles/Update_Car_Weapon1.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Rig.h"
#include "engine/anim/TwoBoneIKConstraint.h"
#include "engine/core/GameObject.h"
#include "pickup/HaveWeapon.h"

namespace kv {

void car_weapon1::describe(Operations<car_weapon1>& ops) { ops.inherit<GunnerSeat>(); }

Component* car_weapon1::perFrame() const { return _Update_Car_Weapon1.get(); }

void car_weapon1::takeExtra(GameObject& soldier) {
    if (auto* have = soldier.getComponent<HaveWeapon>()) {
        leftLegIk = have->leftLegIk;
        rightLegIk = have->rightLegIk;
    }
}

void car_weapon1::animateMan() {
    Animator* a = manimator.get();
    if (!a) return;
    if (_106Animationplayer) {
        // Clears the aim and movement values the soldier brought along, which would otherwise go
        // on playing at the gun.
        a->setFloat(names::anim::AimingUp, 0);
        a->setFloat(names::anim::Forward, 0);
        a->setFloat(names::anim::Turn, 0);
    } else {
        a->setBool(names::anim::Enter, true);
        a->setLayerWeight(names::anim::WeaponLayer, 0);
    }
}

void car_weapon1::animateLeave() {
    Animator* a = manimator.get();
    if (!a) return;
    if (_106Animationplayer) {
        a->setFloat(names::anim::Forward, 0);
        a->setFloat(names::anim::Turn, 0);
    } else {
        a->setBool(names::anim::Enter, false);
        a->setLayerWeight(names::anim::BaseLayer, 0);
    }
}

void car_weapon1::placeLimbs(bool manned) {
    if (CanSetHandsOnHeavyWeapons) placeHands(manned);
    // Hands and legs have separate switches. Without legs this return also skips the rig weight at
    // the end, so that weight is written here only for guns that place legs.
    if (!CanSetLegsOnHeavyWeapons) return;
    if (TwoBoneIKConstraint* l = leftLegIk.get()) {
        // Leaving clears the target as well as the weight, so the soldier's constraint does not go
        // on pointing at the gun.
        l->target = manned ? leftLegTarget : Ref<Transform>();
        l->weight = manned ? 1.0f : 0.0f;
    }
    if (TwoBoneIKConstraint* r = rightLegIk.get()) {
        r->target = manned ? rightLegTarget : Ref<Transform>();
        r->weight = manned ? 1.0f : 0.0f;
    }
    if (Rig* r = rig.get()) r->weight = manned ? 1.0f : 0.0f;
}

} // namespace kv
