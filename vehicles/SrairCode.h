#pragma once
// A bed that lays the soldier this client controls down the moment it walks into the bed's
// volume: on the bed's anchor, in the injured lying pose, weapons hidden. It lays the soldier
// down through the stretcher (`_Player_Embalnce`) it is paired with, whose "HelalSet" button
// stands the soldier up again; a bed without one lays nobody down (it could never let the
// soldier go).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class AmmoPickUp;
class Animator;
class BoxCollider;
class ConfigurableJoint;
class GameObject;
class HaveWeapon;
class Health1;
class NetworkView;
class Player_Embalnce;
class Rigidbody;
class RigidbodySync;
class Rnder_weapon;
class ThirdPersonUserControl;
class Transform;
class weaponPick;

class SrairCode : public Component {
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
    Ref<Transform> Playerb;
    Ref<GameObject> Playerp;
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
    Ref<RigidbodySync> prv;
    bool InTheCar = false;
    bool Offline = true;
    bool inju = false;
    Ref<Health1> healthCar;
    Ref<GameObject> Player_Srair;
    Ref<Transform> car_srair_position;
    // The stretcher that lays the soldier down and stands it up again.
    Ref<Player_Embalnce> _Player_Embalnce;

    void awake() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

} // namespace kv
