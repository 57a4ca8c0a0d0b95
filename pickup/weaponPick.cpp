/*
 * Runs the pick, carry and drop of one weapon from the weapon's side. Entering the trigger copies
 * the soldier's mounts, cameras and carried flags here; Pick() then chooses the hand or back slot
 * 2 and either sends the move or runs attach() itself. attach() and setparentnull() change the
 * mount, the physics and holder_, while taken() and letGo() change the local player's button, aim
 * and `pick`. So holder_ names whichever soldier has the weapon, and `pick` says that the local
 * player has it.
 */
#include "pickup/weaponPick.h"

#include "battle/names.h"
#include "combat/Weapon.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/OnScreenInput.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RigidbodySync.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "pickup/HaveWeapon.h"
#include "pickup/PickupCommon.h"
#include "soldier/ThirdPersonUserControl.h"

namespace kv {

void weaponPick::describe(Operations<weaponPick>& ops) {
    ops.message("Pick", &weaponPick::Pick);
    ops.network(names::net::setparent, &weaponPick::setparent);
    ops.network(names::net::setparentweapon2, &weaponPick::setparentweapon2);
    ops.network(names::net::setparentnull, &weaponPick::setparentnull);
}

// The fallback lets callers use the result without a null check, even before awake() has filled
// M4.
GameObject& weaponPick::item() { return M4 ? *M4 : gameObject(); }

NetworkView* weaponPick::view() { return item().getComponent<NetworkView>(); }

void weaponPick::awake() {
    names::readOffline(Offline);
    if (!M4) M4 = &gameObject();
    if (!weapon) weapon = item().getComponent<kv::Weapon>();
    if (!PRV) PRV = item().getComponent<RigidbodySync>();
}

void weaponPick::start() {
    if (!ONE)
        if (Transform* t = pickup::uiSlot(pickup::kOnePath)) ONE = &t->gameObject();
    if (!Two)
        if (Transform* t = pickup::uiSlot(pickup::kTwoPath)) Two = &t->gameObject();
    if (!scopImage)
        if (Transform* t = pickup::uiSlot(pickup::kScopeImagePath)) scopImage = &t->gameObject();
}

void weaponPick::update() {
    // The scope belongs to the weapon this player carries, not to every scoped weapon around.
    if (!oum || !pick || !OnScreenInput::getButtonDown(names::input::Scop)) return;
    scopActive = !scopActive;
    // ONE and Two take the opposite state of the scope picture, so a second press brings them
    // back.
    pickup::setActive(scopImage.get(), scopActive);
    pickup::setActive(ONE.get(), !scopActive);
    pickup::setActive(Two.get(), !scopActive);
}

void weaponPick::onDestroy() {
    button_.removeWith(item());
}

void weaponPick::onTriggerEnter(Collider& other) {
    GameObject* soldier = button_.arrive(other, Player.get(), holder_.get());
    // A null result leaves the references to the earlier soldier untouched.
    if (!soldier) return;
    Player = soldier;
    if (auto* hw = soldier->getComponent<HaveWeapon>()) {
        // These flags are a snapshot from the moment of entry; refreshCarried() reads them again
        // before a pick is decided.
        haveweapon = hw->I_Have_Weapon;
        weapon_back1 = hw->I_Have_back1;
        weapon_back2 = hw->I_Have_back2;
        playerInCar = hw->playerInCar;
        PlayerHand = hw->Hand;
        back_1 = hw->back_1;
        back_2 = hw->back_2;
        CAM1 = hw->CAM1;
        CAM2 = hw->CAM2;
    }
    if (auto* user = soldier->getComponent<ThirdPersonUserControl>()) {
        injuct = user->inju;
        inju_Down = user->inju_Down;
    }
    animator = pickup::animatorOf(*soldier);
    x_CAM2 = pickup::lookAngle(CAM2.get());
    Shootspot = CAM1 && CAM1->transform().childCount() > 0 ? CAM1->transform().getChild(0) : nullptr;
    pickup::pickPanelOf(*soldier, Uicanves, Content);
    Uicontroller = pickup::uiSlot(pickup::kWeaponSlot1Path);
    Uicontroller2 = pickup::uiSlot(pickup::kWeaponSlot2Path);
    // CanGrab is what Pick() tests first, so a seated or injured soldier gets neither the button
    // nor a pick from this entry.
    if (!playerInCar && !injuct && !inju_Down) {
        CanGrab = true;
        button_.show(Uicanves.get(), Content.get());
    }
    if (weapon) weapon->_playerAnimator = animator;
}

void weaponPick::onTriggerExit(Collider& other) {
    if (!button_.leave(other, Player.get())) return;
    // A held weapon travels with its soldier; a contact lost on the way is no leaving.
    if (pick && holder_ == Player) return;
    // The button must be hidden first: forgetSoldier() clears the panel and list references that
    // hide() is given.
    button_.hide(Uicanves.get(), Content.get());
    forgetSoldier();
    CanGrab = false;
    CanDrop = false;
}

void weaponPick::forgetSoldier() {
    Player = nullptr;
    animator = nullptr;
    PlayerHand = nullptr;
    back_1 = nullptr;
    back_2 = nullptr;
    CAM1 = nullptr;
    CAM2 = nullptr;
    Shootspot = nullptr;
    Uicanves = nullptr;
    Content = nullptr;
}

// The soldier may have taken or dropped other weapons since entering this trigger, so the choice
// of slot needs the current flags.
void weaponPick::refreshCarried() {
    if (!Player) return;
    if (auto* hw = Player->getComponent<HaveWeapon>()) {
        haveweapon = hw->I_Have_Weapon;
        weapon_back1 = hw->I_Have_back1;
        weapon_back2 = hw->I_Have_back2;
    }
}

void weaponPick::Pick() {
    if (!CanGrab || !Player) return;
    GameObject* soldier = Player.get();
    // A weapon that another soldier holds is left alone before any message goes out.
    if (holder_ && holder_ != soldier) return;
    if (!pick) {
        refreshCarried();
        // The hand is chosen when it and back 1 are both free. Back 2 is chosen when it is free
        // and just one of the other two is taken. With the hand full, back 1 empty and back 2
        // full, both values are false and the press does nothing.
        const bool toHand = !haveweapon && !weapon_back1;
        const bool toBack2 =
            (!haveweapon && weapon_back1 && !weapon_back2) || (haveweapon && !weapon_back1 && !weapon_back2);
        if (!toHand && !toBack2) return;
        // Online the take comes back in the server's order (see attach); offline it is done here.
        if (pickup::sendTake(view(), Offline, toHand ? names::net::setparent : names::net::setparentweapon2)) return;
        attach(toHand);
        if (holder_ != soldier) return; // refused: no mount, or someone else holds it
        taken(toHand);
    } else if (CanDrop) {
        // The shared part of the drop is done in setparentnull(), here or through the message;
        // letGo() then resets this player's button and aim at once.
        if (!pickup::sendToAll(view(), Offline, names::net::setparentnull)) setparentnull();
        letGo(true);
    }
}

// What the taker's own screen and soldier show once the weapon is theirs.
void weaponPick::taken(bool toHand) {
    // `haveweapon` is the copy read before this pick. A weapon sent to back 2 therefore keeps the
    // aim layer at 1 when the hand was already full, and sets it to 0 when just back 1 was.
    if (toHand || haveweapon) {
        pickup::setLayerWeight(animator.get(), names::anim::WeaponLayer, 1);
        pickup::setLookAngle(CAM1.get(), x_CAM2);
    } else {
        pickup::setLayerWeight(animator.get(), names::anim::WeaponLayer, 0);
    }
    // A weapon that goes to the back stays disabled.
    if (weapon) weapon->setEnabled(toHand);
    button_.moveInto((toHand ? Uicontroller : Uicontroller2).get());
    // Together with `pick`, this makes the next press of the same button reach the drop branch of
    // Pick().
    CanDrop = true;
    backbool = true;
    pick = true;
    pickup::setActive(CAM1.get(), true);
    pickup::setActive(CAM2.get(), false);
    if (weapon) weapon->weaponCamera = CAM1;
    if (GameObject* ui = pickup::uiControll()) sendMessage(*ui, names::msg::AmmoShowOn);
}

// Undoes what taken() set up. It leaves the mount and holder_ alone; setparentnull() or yield()
// clears the holder.
void weaponPick::letGo(bool forgetAnimator) {
    button_.park();
    CanDrop = false;
    backbool = false;
    pick = false;
    if (weapon) weapon->setEnabled(false);
    // Only a weapon picked into empty hands leaves the aim when it goes.
    if (!haveweapon) {
        pickup::setLayerWeight(animator.get(), names::anim::WeaponLayer, 0);
        pickup::setActive(CAM1.get(), false);
        pickup::setActive(CAM2.get(), true);
        if (forgetAnimator && weapon) weapon->_playerAnimator = nullptr;
    }
    if (GameObject* ui = pickup::uiControll()) sendMessage(*ui, names::msg::AmmoShowOff);
}

void weaponPick::setparent() { attach(true); }

void weaponPick::setparentweapon2() { attach(false); }

// The checks for soldier, mount and current holder come before the first change, so a refused take
// leaves the weapon as it was. A repeated take by the present holder skips the contest.
void weaponPick::attach(bool toHand) {
    GameObject* soldier = pickup::actingSoldier(scene(), Player.get());
    if (!soldier) return;
    auto* hw = soldier->getComponent<HaveWeapon>();
    Transform* mount = hw ? (toHand ? hw->Hand : hw->back_2).get() : nullptr;
    if (!mount) return;
    if (GameObject* holding = holder_.get(); holding && holding != soldier) {
        if (!pickup::winsContest(*soldier, *holding, heldSince_, scene())) {
            Log::once(LogLevel::Warning, "weaponPick-held",
                      "'" + item().name() + "' is held by another soldier; the pick was ignored");
            return;
        }
        // The old holder must be released before the weapon is mounted and recorded again, or two
        // soldiers would have it on record.
        yield(*holding);
    }
    GameObject& w = item();
    pickup::placeOnMount(w, *mount);
    // A kinematic body is not moved by gravity or forces, so the weapon stays on its mount; the
    // solid box goes off with it, and setparentnull() reverses both.
    if (auto* rb = w.getComponent<Rigidbody>()) rb->setKinematic(true);
    if (auto* box = pickup::solidBox(w)) box->setEnabled(false);
    if (!Offline && PRV) PRV->setEnabled(false);
    // Shots start from the first child of the soldier's aim camera; without one, the weapon keeps
    // the spots it had.
    if (weapon && hw->CAM1 && hw->CAM1->transform().childCount() > 0) {
        Transform* spot = hw->CAM1->transform().getChild(0);
        weapon->raycastStartSpot = spot;
        weapon->projectileSpawnSpot = spot;
    }
    hw->recordWeapon(w, !toHand);
    IpickweaponSoYouCannt = true;
    holder_ = soldier;
    // winsContest() is given this time when another soldier's take arrives while the weapon is
    // held.
    heldSince_ = pickup::now(scene());
    // Online, the taker's own screen follows when its take comes back from the server.
    if (!Offline && !pick && soldier == Player.get() && pickup::controlledHere(*soldier)) taken(toHand);
}

// Another soldier won the weapon in the same moment: this one lets go of it without a word.
void weaponPick::yield(GameObject& holding) {
    if (auto* hw = holding.getComponent<HaveWeapon>()) hw->forgetWeapon(item());
    // `pick` is tested so that letGo() undoes only a take this player's screen has already shown.
    // Passing false leaves the weapon's animator reference in place.
    if (pickup::controlledHere(holding) && pick) letGo(false);
    holder_ = nullptr;
}

void weaponPick::setparentnull() {
    GameObject* holding = holder_.get();
    if (!holding) return; // it lies in the world already
    // The sender's soldier must be the recorded holder, so a late drop from a former holder cannot
    // pull the weapon off its new one.
    if (pickup::actingSoldier(scene(), Player.get()) != holding) {
        Log::once(LogLevel::Warning, "weaponPick-drop-not-holder",
                  "a drop of '" + item().name() + "' came from a client that does not hold it; ignored");
        return;
    }
    GameObject& w = item();
    if (!Offline && PRV) PRV->setEnabled(true);
    w.transform().setParent(nullptr, true);
    if (auto* rb = w.getComponent<Rigidbody>()) rb->setKinematic(false);
    if (auto* box = pickup::solidBox(w)) box->setEnabled(true);
    IpickweaponSoYouCannt = false;
    if (auto* hw = holding->getComponent<HaveWeapon>()) hw->forgetWeapon(w);
    // Cleared last, after the weapon is back in the world and off the soldier's record; from here
    // another soldier can take it without a contest.
    holder_ = nullptr;
}

} // namespace kv
