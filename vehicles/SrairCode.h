#pragma once
// A bed that lays the soldier this client controls down the moment it walks into the bed's
// volume: on the bed's anchor, in the injured lying pose, weapons hidden. It lays the soldier
// down through the stretcher (`_Player_Embalnce`) it is paired with, whose "HelalSet" button
// stands the soldier up again; a bed without one lays nobody down (it could never let the
// soldier go).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "vehicles/SeatWiring.h"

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

class SrairCode : public Component, public SeatWiring {
public:
    Ref<GameObject> Player_Srair;
    Ref<Transform> car_srair_position;
    // The stretcher that lays the soldier down and stands it up again.
    Ref<Player_Embalnce> _Player_Embalnce;

    void awake() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

} // namespace kv
