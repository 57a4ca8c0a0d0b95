/*
 * Lets a soldier at an ammunition crate take it, carry it and put it down, offline or over the
 * network. onTriggerEnter remembers the soldier and offers the button; Pick then asks for a take
 * through pickkk or puts the crate down through putDown. pickkk and drop_enter2 change the crate
 * itself and carrier_, while taken and putDown change what the carrier's own screen holds: pick,
 * CanDrop, haveAmmo and the button. carrier_ and the soldier's HaveWeapon name each other while
 * the crate is carried, so they are set and cleared together.
 */
#include "pickup/AmmoPickUp.h"

#include <utility>

#include "battle/names.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Scene.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RigidbodySync.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "pickup/HaveWeapon.h"
#include "pickup/MAKZEN_DAKERA1.h"
#include "pickup/PickupCommon.h"

namespace kv {

void AmmoPickUp::describe(Operations<AmmoPickUp>& ops) {
    ops.message("Pick", &AmmoPickUp::Pick);
    ops.message(names::msg::drop_enter, &AmmoPickUp::drop_enter);
    ops.network(names::net::pickkk, &AmmoPickUp::pickkk);
    ops.network(names::net::drop_enter2, &AmmoPickUp::drop_enter2);
    ops.network(names::net::CrateTakenIn, &AmmoPickUp::CrateTakenIn);
}

GameObject& AmmoPickUp::crate() { return Ammo ? *Ammo : gameObject(); }

NetworkView* AmmoPickUp::view() { return crate().getComponent<NetworkView>(); }

void AmmoPickUp::awake() {
    names::readOffline(Offline);
    if (!Ammo) Ammo = &gameObject();
    if (!prv) prv = crate().getComponent<RigidbodySync>();
}

void AmmoPickUp::CrateTakenIn() { MAKZEN_DAKERA1::takenInElsewhere(crate()); }

void AmmoPickUp::onDestroy() {
    button_.removeWith(crate());
    if (pick) pickup::setLayerWeight(animator.get(), names::anim::CrateLayer, 0);
    // The soldier may already point to another crate, so its record is cleared only while it still
    // names this one.
    if (GameObject* holding = carrier_.get())
        if (auto* hw = holding->getComponent<HaveWeapon>(); hw && hw->Ammo == &crate()) {
            hw->Ammo = nullptr;
            hw->I_Have_Ammo = false;
        }
}

void AmmoPickUp::onTriggerEnter(Collider& other) {
    GameObject* soldier = button_.arrive(other, Player.get(), carrier_.get());
    if (!soldier) return;
    Player = soldier;
    HaveWeaponScript = soldier->getComponent<HaveWeapon>();
    if (HaveWeaponScript) {
        back_1 = HaveWeaponScript->back_1;
        back_2 = HaveWeaponScript->back_2;
    }
    refreshCarried();
    Uicontroller = pickup::uiSlot(pickup::kAmmoSlotPath);
    Pv = soldier->getComponent<NetworkView>();
    animator = pickup::animatorOf(*soldier);
    PlayerHand = soldier->transform().childAtPath(pickup::kCarryPointPath);
    pickup::pickPanelOf(*soldier, Uicanves, Content);
    CanGrab = true;
    // A soldier who carries a crate already has its button in the ammunition slot.
    if (Uicontroller && Uicontroller->childCount() > 0) return;
    button_.show(Uicanves.get(), Content.get());
}

void AmmoPickUp::onTriggerExit(Collider& other) {
    if (!button_.leave(other, Player.get())) return;
    if (pick && carrier_ == Player) return; // a carried crate travels with its soldier
    button_.hide(Uicanves.get(), Content.get());
    // What was filled on entry is let go together, so a Pick after leaving stops at its first
    // test.
    Player = nullptr;
    HaveWeaponScript = nullptr;
    Pv = nullptr;
    animator = nullptr;
    PlayerHand = nullptr;
    back_1 = nullptr;
    back_2 = nullptr;
    Uicanves = nullptr;
    Content = nullptr;
    CanGrab = false;
    CanDrop = false;
}

// These are copies, out of date once the soldier changes weapons, so Pick takes them afresh before
// it chooses a holster.
void AmmoPickUp::refreshCarried() {
    if (!HaveWeaponScript) return;
    haveweapon = HaveWeaponScript->I_Have_Weapon;
    weapon_back1 = HaveWeaponScript->I_Have_back1;
    weapon_back2 = HaveWeaponScript->I_Have_back2;
}

// One button does both: with an empty slot it takes the crate, and with this crate's button in the
// slot it puts it down. A slot filled by another crate's button allows neither.
void AmmoPickUp::Pick() {
    if (!CanGrab || !Player) return;
    if (carrier_ && carrier_ != Player) return;
    const bool slotEmpty = !Uicontroller || Uicontroller->childCount() == 0;
    const bool slotHoldsButton =
        PickButtonPrefab && (Uicontroller ? PickButtonPrefab->transform().parent() == Uicontroller.get() : pick);
    if (!pick && slotEmpty) {
        refreshCarried();
        // A weapon in the hand has to go to the back first: with back 1 free the message is
        // Ammo_weapon1, with back 1 taken and back 2 free it is Ammo_weapon2. With no weapon in
        // the hand none is sent.
        const char* holster = nullptr;
        if (haveweapon && weapon_back1) {
            if (weapon_back2) return; // both hands would be needed with every slot taken
            holster = names::msg::Ammo_weapon2;
        } else if (haveweapon) {
            holster = names::msg::Ammo_weapon1;
        }
        // Kept in a member because online taken runs later, when pickkk arrives.
        holster_ = holster;
        // Online the take comes back in the server's order (see pickkk); offline it is done here.
        if (pickup::sendTake(view(), Offline, names::net::pickkk)) return;
        pickkk();
        if (carrier_ != Player) return; // refused
        taken();
    } else if (pick && CanDrop && haveAmmo && slotHoldsButton) {
        putDown();
    }
}

// What the carrier's own screen and soldier show once the crate is theirs.
void AmmoPickUp::taken() {
    // Emptied as it is read, so one choice of holster sends one message.
    const char* holster = std::exchange(holster_, nullptr);
    if (holster && HaveWeaponScript) sendMessage(HaveWeaponScript->gameObject(), holster);
    haveAmmo = true;
    if (auto* box = pickup::solidBox(crate())) box->setEnabled(false);
    pickup::setLayerWeight(animator.get(), names::anim::CrateLayer, 1);
    CanDrop = true;
    pick = true;
    // The button now fills the slot, which keeps another crate from being taken while this one is
    // carried.
    button_.moveInto(Uicontroller.get());
}

void AmmoPickUp::drop_enter() {
    // No slot test here, unlike Pick, since this drop need not come from the button.
    if (!CanDrop) return;
    putDown();
}

// Putting the crate down by its button or from a seat clears the carried-crate state alike.
void AmmoPickUp::putDown() {
    // drop_enter2 lays the crate down; the rest resets this screen's own state. Player and CanGrab
    // stay, so the soldier can take the crate again without leaving and coming back.
    if (!pickup::sendToAll(view(), Offline, names::net::drop_enter2)) drop_enter2();
    pickup::setLayerWeight(animator.get(), names::anim::CrateLayer, 0);
    haveAmmo = false;
    CanDrop = false;
    button_.park();
    backbool = false;
    pick = false;
}

void AmmoPickUp::pickkk() {
    GameObject* soldier = pickup::actingSoldier(scene(), Player.get());
    if (!soldier) return;
    // Looked up before the contest below, so the present carrier does not give up the crate to a
    // soldier who has no carry point.
    Transform* point = soldier->transform().childAtPath(pickup::kCarryPointPath);
    if (!point) return;
    if (GameObject* holding = carrier_.get(); holding && holding != soldier) {
        if (!pickup::winsContest(*soldier, *holding, carriedSince_, scene())) {
            Log::once(LogLevel::Warning, "AmmoPickUp-carried",
                      "'" + crate().name() + "' is carried by another soldier; the pick was ignored");
            return;
        }
        yield(*holding);
    }
    GameObject& c = crate();
    pickup::placeOnMount(c, *point);
    // Kinematic, so that gravity and collisions do not pull the crate off its mount. Online the
    // body's sync is switched off below as well, and drop_enter2 turns both back.
    if (auto* rb = c.getComponent<Rigidbody>()) rb->setKinematic(true);
    if (box_1) box_1->setEnabled(true);
    if (box_2) box_2->setEnabled(false);
    if (!Offline && prv) prv->setEnabled(false);
    if (auto* hw = soldier->getComponent<HaveWeapon>()) {
        hw->Ammo = &c;
        hw->I_Have_Ammo = true;
    }
    carrier_ = soldier;
    // Used by winsContest when another soldier's take arrives.
    carriedSince_ = pickup::now(scene());
    // Online, the carrier's own screen follows when its take comes back from the server.
    if (!Offline && !pick && soldier == Player.get() && pickup::controlledHere(*soldier)) taken();
}

// Another soldier won the crate in the same moment: this one puts its arms down.
void AmmoPickUp::yield(GameObject& holding) {
    if (auto* hw = holding.getComponent<HaveWeapon>(); hw && hw->Ammo == &crate()) {
        hw->Ammo = nullptr;
        hw->I_Have_Ammo = false;
    }
    // Only the losing soldier's own screen has a button and a carrying pose to undo. The crate is
    // not unparented here, because pickkk mounts it on the winner next.
    if (pickup::controlledHere(holding) && pick) {
        pickup::setLayerWeight(animator.get(), names::anim::CrateLayer, 0);
        button_.park();
        haveAmmo = false;
        CanDrop = false;
        backbool = false;
        pick = false;
    }
    carrier_ = nullptr;
}

void AmmoPickUp::drop_enter2() {
    GameObject* holding = carrier_.get();
    if (!holding) return; // it lies already
    // A soldier who has lost the crate in a contest may still have a drop on its way, and that
    // must not take the crate from the winner.
    if (pickup::actingSoldier(scene(), Player.get()) != holding) {
        Log::once(LogLevel::Warning, "AmmoPickUp-drop-not-carrier",
                  "a drop of '" + crate().name() + "' came from a client that does not carry it; ignored");
        return;
    }
    GameObject& c = crate();
    c.transform().setParent(nullptr, true);
    if (auto* rb = c.getComponent<Rigidbody>()) rb->setKinematic(false);
    if (auto* box = pickup::solidBox(c)) box->setEnabled(true);
    if (box_1) box_1->setEnabled(true);
    if (box_2) box_2->setEnabled(true);
    if (!Offline && prv) prv->setEnabled(true);
    if (auto* hw = holding->getComponent<HaveWeapon>(); hw && hw->Ammo == &c) {
        hw->Ammo = nullptr;
        hw->I_Have_Ammo = false;
    }
    // From here a repeated drop stops at the first test, and the next pickkk meets no contest.
    carrier_ = nullptr;
}

} // namespace kv
