#pragma once
// A weapon lying in the world that the soldier picks up with its own on-screen pick button.
// While the soldier stands in the weapon's trigger (and is neither seated nor injured) the
// button shows in the soldier's pick panel. Pressing it attaches the weapon to the hand, or
// to back slot 2 when the hand or back slot 1 is taken, and moves the button into the matching
// weapon slot of the battle interface; pressing it again drops the weapon.
//
// The attach and drop are "setparent", "setparentweapon2" and "setparentnull": called
// directly offline, sent to every client online through the weapon's view. Online the
// soldier is the one the sending client controls, so nobody can attach a weapon to another
// player's soldier, a weapon held by one soldier cannot be taken or dropped by another, and
// only the locally controlled soldier's walk shows the button. Two players pressing at the
// same moment end with one holder on every screen (see pickup::winsContest).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "pickup/PickButton.h"

namespace kv {

class Animator;
class GameObject;
class NetworkView;
class RigidbodySync;
class Transform;
class Weapon;

class weaponPick : public Component {
    KV_OPERATIONS(weaponPick)
public:
    // The weapon's body synchronisation (taken from the weapon when unset).
    Ref<RigidbodySync> PRV;
    // This weapon's on-screen pick button, and where it is parked while not shown.
    Ref<GameObject> PickButtonPrefab;
    Ref<Transform> canvestobackBUTTON;
    // The weapon object itself (this object when unset).
    Ref<GameObject> M4;
    Ref<Transform> PlayerHand;
    Ref<Transform> back_1;
    Ref<Transform> back_2;
    Ref<GameObject> Player;
    Ref<Animator> animator;
    Ref<GameObject> CAM1;
    Ref<GameObject> CAM2;
    // CAM1's first child: where the weapon's rays and projectiles start while carried.
    Ref<Transform> Shootspot;
    // This weapon's Weapon component (taken from the weapon when unset).
    Ref<kv::Weapon> weapon;
    // The third-person camera's look angle when the soldier arrived.
    float x_CAM2 = 0;
    bool CanGrab = false;
    bool CanDrop = false;
    bool backbool = false;
    bool pick = false;
    // The soldier's carried state at the last refresh.
    bool haveweapon = false;
    bool weapon_back1 = false;
    bool weapon_back2 = false;
    // Held by a soldier: nobody else can take it.
    bool IpickweaponSoYouCannt = false;
    // The two weapon slots of the battle interface.
    Ref<Transform> Uicontroller;
    Ref<Transform> Uicontroller2;
    // The soldier's pick panel and its button list.
    Ref<GameObject> Uicanves;
    Ref<Transform> Content;
    // The scope picture, and the interface parts hidden while the scope is up.
    Ref<GameObject> scopImage;
    Ref<GameObject> ONE;
    Ref<GameObject> Two;
    bool scopActive = false;
    // This weapon has a scope.
    bool oum = false;
    bool Offline = true;
    bool playerInCar = false;
    bool injuct = false;
    bool inju_Down = false;

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    // The button goes with the weapon, wherever it is shown.
    void onDestroy() override;

    // The pick button: picks the weapon up, or drops it when it is held.
    void Pick();
    // Network messages (no parameters).
    void setparent();
    void setparentweapon2();
    void setparentnull();

    // The soldier holding this weapon (null while it lies in the world).
    GameObject* holder() const { return holder_.get(); }

private:
    GameObject& item();
    NetworkView* view();
    // Lets go of the weapon on this client: parked, switched off, the aim given up when it came
    // into empty hands (and, when asked, the weapon's hold on the soldier's animator).
    void letGo(bool forgetAnimator);
    void attach(bool toHand);
    void taken(bool toHand);
    void refreshCarried();
    void forgetSoldier();
    void yield(GameObject& holding);

    Ref<GameObject> holder_;
    double heldSince_ = 0;
    pickup::PickButton button_{PickButtonPrefab, canvestobackBUTTON};
};

} // namespace kv
