#pragma once
// What the two gunner seats of a mounted gun share. The soldier this client controls walks into
// the volume beside the gun and the interface offers the gun button; "CarWeapon" mans the gun
// (the soldier is attached to the seat, its own look and aim are off, the gun's components and
// camera come on) and "CarWeapon" again puts it back on foot at PlayerPosition. Refused while
// the soldier is injured, was kinematic when it came, or sits in any other seat (read at the
// press). Online the gun's components' views follow the gunner, so the gunner's client fires
// the gun and turns the turret for the whole room.

#include <vector>

#include "engine/core/Handle.h"
#include "vehicles/SoldierSeat.h"

namespace kv {

class AmmoPickUp;
class Aiming_position;
class Rig;
class RigBuilder;
class TwoBoneIKConstraint;

class GunnerSeat : public SoldierSeat {
    KV_OPERATIONS(GunnerSeat)
public:
    Ref<Animator> manimator;
    Ref<ThirdPersonUserControl> user;
    Ref<Component> Rotation;
    Ref<HaveWeapon> PickUp;
    Ref<AmmoPickUp> Ammo;
    std::vector<Ref<Component>> CarWeaponBehaviour;
    Ref<GameObject> Cam;
    Ref<GameObject> InsidCamera;
    Ref<Transform> Car;
    Ref<Transform> Playerb;
    Ref<GameObject> Playerp;
    Ref<GameObject> Car_Game; // not read
    Ref<Transform> EquipG;    // not read
    Ref<GameObject> back;     // not read
    Ref<BoxCollider> Box;
    std::vector<Ref<GameObject>> Objects;
    bool trigger = false;
    bool trig = false;
    Ref<GameObject> PlayerPosition;
    bool InTheCar = false;
    std::vector<Ref<Transform>> lights_Y_180_Facing;
    std::vector<Ref<Transform>> lights_Y_0_Facing;
    bool haveweapon = false;
    bool haveAmmo = false;
    Ref<NetworkView> pv;
    std::vector<int> ownerShipRequest; // not read
    bool OnTheCarWeapon = false;
    bool Offline = true;
    bool inju = false;
    bool Kinematic = false;
    Ref<Health1> healthCar;
    Ref<TwoBoneIKConstraint> leftHandIk;
    Ref<TwoBoneIKConstraint> rightHandIK;
    Ref<Rig> rig;
    Ref<RigBuilder> rigBuilder;
    Ref<Transform> rightHandTarget;
    Ref<Transform> leftHandTarget;
    Ref<Aiming_position> PlayerAiming_position;
    // The seat's body to join the soldier to: the vehicle's (empty: the nearest above the seat).
    Ref<Rigidbody> RB;

    void awake() override;

    // Every frame from the seat's per-frame component while the soldier is in the volume.
    void Enter();
    void enterrr();
    void exittt();

protected:
    void soldierEntered(GameObject& soldier) override;
    void soldierLeft(GameObject* soldier) override;
    void forceLeave() override;
    std::vector<NetworkView*> followerViews() override;
    // The joiner knows the gunner now: the gun's rounds, on the gunner's word.
    void tellJoiner() override;
    Transform* seatAnchor() const override { return Car.get(); }
    Rigidbody* seatBody() const override;

    // What the two seats do differently.
    virtual bool halvesCapsule() const = 0;
    virtual Component* perFrame() const = 0;
    virtual void takeExtra(GameObject&) {}
    virtual void animateMan() = 0;
    virtual void animateLeave() = 0;
    virtual void switchOwnAim(bool) {}
    virtual void placeLimbs(bool manned) = 0;

    void placeHands(bool manned);
    void rebuildRig();

private:
    void man();
    void leave();
};

} // namespace kv
