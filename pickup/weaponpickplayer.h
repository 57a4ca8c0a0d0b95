#pragma once
// Pickup of weapons tagged "PWeapon", on the soldier. A weapon in range shows one item button
// per ammunition kind it takes; "Pick" takes it into the hand (as the first weapon) or onto
// back slot 2 (as the second), and "weapon1" / "weapon2" move the first or second weapon
// between its back slot and the hand.
//
// Every move is a network message to all clients through the soldier's view (offline it runs
// here): "setparentWeapon1", "setparentWeapon2", "setparentplayerback1",
// "setparentplayerback2", "setparentnull", each with the view id of the weapon it moves (the
// other clients' copies of the soldier never see the weapon come in range), and acted on only
// when the soldier's owner sent it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"

namespace kv {

class Animator;
class GameObject;
class NetworkView;
class RigidbodySync;
class Transform;
class Weapon;

class weaponpickplayer : public Component {
    KV_OPERATIONS(weaponpickplayer)
public:
    // The synchronisation of the weapon in range.
    Ref<RigidbodySync> PRV;
    // The six item buttons, by ammunition kind: M4, M16, AKM, OUM, RPG, PKT.
    std::vector<const Template*> PickButtonPrefab;
    Ref<Transform> back_man_1;
    Ref<Transform> back_man_2;
    Ref<Transform> PlayerHand;
    // The weapon in range.
    Ref<GameObject> Weapon;
    Ref<kv::Weapon> Weaponscript;
    bool CanDrop1 = false;
    bool backbool1 = false;
    bool backbool2 = false;
    bool playerHandfull = false;
    Ref<Animator> animator;
    Ref<Transform> Shootspot;
    Ref<GameObject> CAM1;
    Ref<GameObject> CAM2;
    // The first and second weapons this soldier took.
    Ref<GameObject> weapon1;
    Ref<kv::Weapon> Weapon1script;
    Ref<RigidbodySync> PRV1;
    Ref<GameObject> weapon2;
    Ref<kv::Weapon> Weapon2script;
    Ref<RigidbodySync> PRV2;
    // The object tagged "UiControll".
    Ref<GameObject> Uicontroller;
    // The last item button shown.
    Ref<GameObject> UiPickItems;
    // The soldier's pick panel and its button list.
    Ref<GameObject> Uicanves;
    Ref<Transform> Content;
    // The ammunition kinds of the weapon in range.
    bool M4 = false;
    bool M16 = false;
    bool AKM = false;
    bool Pkt = false;
    bool Rpg = false;
    bool OUM = false;

    // The item button index of each kind, in the order the buttons are made.
    static constexpr int kButtonM4 = 0, kButtonM16 = 1, kButtonAKM = 2, kButtonPKT = 5, kButtonRPG = 4, kButtonOUM = 3;

    void awake() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    // Run by the frame for the buttons "Pick", "weapon1" and "weapon2".
    void Pick();
    void Switch_weapon1();
    void Switch_weapon2();

    // Network messages: the view id of the weapon to move (0 for one without a view, offline).
    void setparentWeapon1(int weaponView);
    void setparentWeapon2(int weaponView);
    void setparentplayerback1(int weaponView);
    void setparentplayerback2(int weaponView);
    void setparentnull(int weaponView);

    // Every item button shown now.
    const std::vector<Ref<GameObject>>& itemButtons() const { return buttons_; }

private:
    bool controlledHere() const;
    void send(const char* op, GameObject& weapon);
    GameObject* resolve(int weaponView, const Ref<GameObject>& known);
    bool fromOwner() const;
    // Puts the weapon on `where` for its owner's message; null when refused.
    GameObject* mount(int weaponView, Ref<GameObject>& record, Transform* where);
    void removeButtons();
    void forgetInRange();
    void aim(bool on);
    // Moves the first (1) or second (2) weapon from its back slot into empty hands, or from the
    // hands back onto its slot.
    void switchWeapon(int slot);

    std::vector<Ref<GameObject>> buttons_;
    // The soldier's contacts with the volumes of the weapon in range.
    int contacts_ = 0;
};

} // namespace kv
