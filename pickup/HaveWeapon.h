#pragma once
// The soldier's carried-weapon record. What the soldier carries is read from its mounts every
// frame (a weapon counts as in a slot when it is a child of that slot's mount): the hands,
// the heavy-weapon hand mount and two back slots. The buttons "Weapon 1" and "Weapon 2"
// holster the weapon in hand to back slot 1 or 2 and draw it again; a seat holsters it with
// the named messages "Ammo_weapon1" and "Ammo_weapon2".
//
// The move itself is "back1", "back2", "front1" or "front2": called directly offline, sent
// to every client online through the soldier's view, and acted on there only when the
// soldier's owner sent it. Holstering disables the moved weapon, drops the weapon-holding
// layer and switches to the third-person camera; drawing does the reverse.
//
// A player who joins while the battle goes on is told by each soldier's owner what that soldier
// carries ("Carrying"); its copy then takes each item the way the item's own pickup would.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/net/client/RoomCallbacks.h"
#include "soldier/CarriedWeapons.h"

namespace kv {

class Animator;
class GameObject;
class NetworkView;
class Rig;
class RigidbodySync;
class Transform;
class TwoBoneIKConstraint;
class Weapon;
class weaponPick;

class HaveWeapon : public Component, public CarriedWeapons, public RoomCallbacks {
    KV_OPERATIONS(HaveWeapon)
public:
    // A weapon is in Hand or Hand_Heavyweapon (recomputed every frame).
    bool I_Have_Weapon = false;
    bool I_Have_back1 = false;
    bool I_Have_back2 = false;
    // The first and second carried weapons.
    Ref<GameObject> Weapon;
    Ref<GameObject> Weapon2;
    // The soldier carries an ammunition crate; cleared once Ammo no longer exists.
    bool I_Have_Ammo = false;
    Ref<GameObject> Ammo;
    Ref<GameObject> waponP; // not read
    Ref<Transform> back_1;
    Ref<Transform> back_2;
    Ref<Transform> Hand;
    Ref<Transform> Hand_Heavyweapon;
    // The soldier's view; found on the soldier when unset.
    Ref<NetworkView> pv;
    // Body synchronisation of Weapon / Weapon2 (online).
    Ref<RigidbodySync> PRV1;
    Ref<RigidbodySync> PRV2;
    Ref<GameObject> CarWeapon;  // not read here
    Ref<GameObject> Car_Weapon; // not read here
    // The soldier's animator; layer 1 holds a weapon.
    Ref<Animator> animator;
    Ref<kv::Weapon> weapon_1;
    Ref<kv::Weapon> weapon_2;
    Ref<weaponPick> pickUpHave1;
    Ref<weaponPick> pickUpHave2;
    // The aiming and third-person cameras (soldier children 0 and 2 when unset).
    Ref<GameObject> CAM1;
    Ref<GameObject> CAM2;
    bool Offline = true;
    // The soldier sits on a vehicle seat or gun (written by the seats).
    bool playerInCar = false;
    // The stretcher state (written by the healing points).
    bool IhaveSleepSRIR = false;
    Ref<GameObject> Srair;
    // The soldier's limb constraints and rig, used by the seats.
    Ref<TwoBoneIKConstraint> leftHandIk;
    Ref<TwoBoneIKConstraint> rightHandIK;
    Ref<TwoBoneIKConstraint> leftLegIk;
    Ref<TwoBoneIKConstraint> rightLegIk;
    Ref<Rig> rig;

    void awake() override;
    void update() override;

    // Run by the frame for the buttons "Weapon 1" and "Weapon 2" (they act in the frame the
    // button goes down).
    void weapon1();
    void weapon2();
    // Named messages from a seat: holster the weapon in hand, judged on last frame's flags.
    void Ammo_weapon1();
    void Ammo_weapon2();
    // Network messages (no parameters): hand to back slot, back slot to hand.
    void back1();
    void back2();
    void front1();
    void front2();

    // An injured soldier lets go of the weapons it holds.
    void letGoOfCarriedWeapons() override;

    void onPlayerEnteredRoom(const NetPlayer& player) override;
    // Network message from the soldier's owner: the view ids of what it carries (0: nothing)
    // in hand, on back slots 1 and 2, in its arms (a crate), grabbed by looking (on the back or
    // not) and on the heavy-weapon mount. Each carried weapon's rounds follow ("Rounds").
    void Carrying(int hand, int back1, int back2, int crate, int grabbed, bool grabbedOnBack, int heavy);

    // Offline, or online on the copy this client controls.
    bool controlledHere() const;
    // Forgets `item` in whichever record holds it (after a drop).
    void forgetWeapon(const GameObject& item);
    // Records `item` in the first free record, preferring `second`; false when both are taken.
    bool recordWeapon(GameObject& item, bool preferSecond);

private:
    void refreshFlags();
    void holster(int slot);
    void draw(int slot);
    void move(const char* op, void (HaveWeapon::*fn)(), GameObject* moving);
    bool fromOwner() const;
    void moveFirstChild(Transform* from, Transform* to);
    // Hangs a carried weapon of this soldier on `mount` on this client's copy.
    void takeOnto(GameObject& item, Transform& mount);
};

} // namespace kv
