#pragma once
// The gunner seat of most mounted guns. It halves the soldier's capsule while manned; with
// _106Animationplayer the soldier stands at the gun (the recoilless rifle's animation set);
// hands and legs go onto the gun's grips and foot rests when the scene asks for them.

#include "vehicles/GunnerSeat.h"

namespace kv {

class Update_Car_Weapon1;

class car_weapon1 : public GunnerSeat {
    KV_OPERATIONS(car_weapon1)
public:
    bool _106Animationplayer = false;
    Ref<Update_Car_Weapon1> _Update_Car_Weapon1;
    Ref<TwoBoneIKConstraint> leftLegIk;
    Ref<TwoBoneIKConstraint> rightLegIk;
    Ref<Transform> rightLegTarget;
    Ref<Transform> leftLegTarget;
    bool CanSetLegsOnHeavyWeapons = false;
    bool CanSetHandsOnHeavyWeapons = false;

protected:
    bool halvesCapsule() const override { return true; }
    Component* perFrame() const override;
    void takeExtra(GameObject& soldier) override;
    void animateMan() override;
    void animateLeave() override;
    void placeLimbs(bool manned) override;
};

} // namespace kv
