#pragma once
// What a soldier's place in or on a vehicle is wired to and remembers while the soldier is there:
// the fields the cab seats, the stretcher and the ambulance bed have in common.

#include "engine/core/Handle.h"

namespace kv {

class AmmoPickUp;
class Animator;
class BoxCollider;
class Component;
class ConfigurableJoint;
class GameObject;
class HaveWeapon;
class Health1;
class NetworkView;
class Rigidbody;
class RigidbodySync;
class Rnder_weapon;
class ThirdPersonUserControl;
class Transform;
class weaponPick;

struct SeatWiring {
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
};

} // namespace kv
