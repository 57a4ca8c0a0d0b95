#pragma once
// A passenger seat: the "EnterCar" button seats the soldier this client controls with the
// "seat" animation and the vehicle's inside camera, and the button again puts it back on foot
// at PlayerPosition. It does not touch the vehicle's controller, camera, lights, horn or
// windows. Refused while the soldier sits in any other seat and while it is injured.

#include <vector>

#include "engine/core/Handle.h"
#include "vehicles/SoldierSeat.h"

namespace kv {

class AmmoPickUp;
class Rnder_weapon;
class Update_Player_car1;
class weaponPick;

class player_car1 : public SoldierSeat {
    KV_OPERATIONS(player_car1)
public:
    Ref<NetworkView> pv;
    Ref<Animator> manimator;
    Ref<ThirdPersonUserControl> user;
    Ref<Component> Rotation;
    Ref<weaponPick> PickUp;
    Ref<AmmoPickUp> Ammo;
    Ref<Transform> player;
    Ref<GameObject> Cam;
    Ref<GameObject> InsidCamera;
    Ref<Transform> Car;
    Ref<Transform> Playerb;
    Ref<GameObject> Playerp;
    Ref<GameObject> Car_Game;
    Ref<BoxCollider> Box;
    bool trigger = false;
    bool trig = false;
    Ref<GameObject> PlayerPosition;
    Ref<Rigidbody> RB;
    Ref<ConfigurableJoint> PlayerFixedJoint;
    Ref<Rnder_weapon> Weapon_1;
    Ref<Rnder_weapon> Weapon_2;
    bool weapon1Found = false;
    bool weapon2Found = false;
    Ref<HaveWeapon> HaveWeaponScript;
    bool haveweapon = false;
    bool haveAmmo = false;
    bool OnTheCarWeapon = false;
    Ref<RigidbodySync> prv;
    bool InTheCar = false;
    bool Offline = true;
    bool inju = false;
    Ref<Health1> healthCar;
    Ref<Update_Player_car1> _Update_Player_car1;

    void awake() override;

    // Every frame from Update_Player_car1 while the soldier is in the volume.
    void Enter();
    void enterer();
    void exittt();

protected:
    void soldierEntered(GameObject& soldier) override;
    void soldierLeft(GameObject& soldier) override;
    void forceLeave() override;
    std::vector<NetworkView*> followerViews() override { return {}; }
    Transform* seatAnchor() const override { return Car.get(); }
    Rigidbody* seatBody() const override { return RB.get(); }

private:
    void take();
    void leave();
};

} // namespace kv
