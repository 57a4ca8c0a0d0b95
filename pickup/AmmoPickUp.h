#pragma once
// An ammunition crate the soldier carries in both hands. While the soldier stands at it the
// crate's pick button shows in the pick panel; pressing it takes the crate to the soldier's
// carry point (holstering a weapon in hand first: to back slot 1, or to back slot 2 when slot 1
// is taken) and moves the button into the interface's ammunition slot; pressing it again, or
// taking a seat ("drop_enter"), puts the crate down. A soldier carrying a crate gets no button
// at another.
//
// The attach and drop are "pickkk" and "drop_enter2": called directly offline, sent to every
// client online through the crate's view. Online the carrier is the soldier the sending
// client controls, and a crate carried by one soldier cannot be taken or dropped by another;
// two players taking it at the same moment end with one carrier on every screen.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "pickup/PickButton.h"

namespace kv {

class Animator;
class Collider;
class GameObject;
class HaveWeapon;
class NetworkView;
class RigidbodySync;
class Transform;

class AmmoPickUp : public Component {
    KV_OPERATIONS(AmmoPickUp)
public:
    // The crate object (this object when unset).
    Ref<GameObject> Ammo;
    // The soldier's carry point.
    Ref<Transform> PlayerHand;
    Ref<GameObject> Player;
    bool CanGrab = false;
    bool CanDrop = false;
    bool haveweapon = false;
    bool haveAmmo = false;
    bool haveAmmoStore = false;
    // The crate's body synchronisation (taken from the crate when unset).
    Ref<RigidbodySync> prv;
    // The soldier's view.
    Ref<NetworkView> Pv;
    // The crate's two colliders: box_1 stays on while carried (the store sees it), box_2 not.
    Ref<Collider> box_1;
    Ref<Collider> box_2;
    // The crate's on-screen pick button, and where it is parked while not shown.
    Ref<GameObject> PickButtonPrefab;
    Ref<Transform> back_1;
    Ref<Transform> back_2;
    bool backbool = false;
    bool pick = false;
    // The soldier's animator; layer 2 carries a crate.
    Ref<Animator> animator;
    Ref<HaveWeapon> HaveWeaponScript;
    bool weapon_back1 = false;
    bool weapon_back2 = false;
    // The ammunition slot of the battle interface.
    Ref<Transform> Uicontroller;
    // The soldier's pick panel and its button list.
    Ref<GameObject> Uicanves;
    Ref<Transform> Content;
    Ref<Transform> canvestobackBUTTON;
    bool Offline = true;

    void awake() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    // A crate used up while carried (by a weapon's refill, or a store) takes its button out of
    // the ammunition slot and lets the carrier's arms down.
    void onDestroy() override;
    // Network message to the master client from the owner of the store the crate went into.
    void CrateTakenIn();

    // The pick button: takes the crate, or puts it down when carried.
    void Pick();
    // Named message from a seat the soldier takes: put the crate down.
    void drop_enter();
    // Network messages (no parameters).
    void pickkk();
    void drop_enter2();

    // The soldier carrying this crate (null while it lies).
    GameObject* carrier() const { return carrier_.get(); }

private:
    GameObject& crate();
    NetworkView* view();
    void putDown();
    void refreshCarried();
    void yield(GameObject& holding);
    void taken();
    const char* holster_ = nullptr; // the holster move a take waits to make

    Ref<GameObject> carrier_;
    double carriedSince_ = 0;
    pickup::PickButton button_{PickButtonPrefab, canvestobackBUTTON};
};

} // namespace kv
