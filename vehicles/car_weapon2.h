#pragma once
// The gunner seat of the guns fired sitting (the soldier's capsule keeps its height). It also
// switches the soldier's own aim off while manned, and always puts the hands on the grips.

#include "vehicles/GunnerSeat.h"

namespace kv {

class RigidbodySync;
class Update_Car_Weapon2;

class car_weapon2 : public GunnerSeat {
    KV_OPERATIONS(car_weapon2)
public:
    Ref<Aiming_position> Aiming;
    Ref<Transform> player; // not read further
    Ref<RigidbodySync> prv;
    Ref<Update_Car_Weapon2> _Update_Car_Weapon2;

protected:
    bool halvesCapsule() const override { return false; }
    Component* perFrame() const override;
    void takeExtra(GameObject& soldier) override;
    void animateMan() override;
    void animateLeave() override;
    void switchOwnAim(bool on) override;
    void placeLimbs(bool manned) override { placeHands(manned); }
};

} // namespace kv
