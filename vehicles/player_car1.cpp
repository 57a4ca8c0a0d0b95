/*
 * Seats a soldier as a passenger and puts it back on foot, without starting or stopping the
 * vehicle. soldierEntered() gathers the soldier's parts and enables the updater, whose calls to
 * Enter() turn a button press into take() or leave(). Those switch the soldier's controls,
 * weapons, animation and cameras, and leave sitting and standing to enterer() and exittt().
 * InTheCar decides which way a press goes.
 */
#include "vehicles/player_car1.h"

#include "battle/names.h"
#include "combat/Health1.h"
#include "combat/Rnder_weapon.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/OnScreenInput.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RigidbodySync.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "pickup/AmmoPickUp.h"
#include "pickup/HaveWeapon.h"
#include "pickup/PickupCommon.h"
#include "pickup/weaponPick.h"
#include "soldier/ThirdPersonUserControl.h"
#include "vehicles/SeatCarried.h"
#include "vehicles/SeatParts.h"
#include "vehicles/Update_Player_car1.h"

namespace kv {

void player_car1::describe(Operations<player_car1>& ops) { ops.inherit<SoldierSeat>(); }

void player_car1::awake() { names::readOffline(Offline); }

void player_car1::soldierEntered(GameObject& soldier) {
    trigger = trig = true;
    seat::Soldier s(soldier);
    user = s.user;
    Rotation = s.turning();
    inju = s.user && s.user->inju;
    OnTheCarWeapon = s.have && s.have->playerInCar;
    manimator = s.animator;
    if (!Offline) {
        pv = soldier.getComponent<NetworkView>();
        prv = soldier.getComponent<RigidbodySync>();
    }
    // No prompt appears for a soldier who already sits here or in another seat.
    if (!InTheCar && !OnTheCarWeapon) toInterface(names::msg::EnterCar);
    seat::takeCarried(*this, s);
    if (Update_Player_car1* u = _Update_Player_car1.get()) u->setEnabled(true);
}

// user and HaveWeaponScript are not cleared here; trig and trigger going false is what makes
// Enter() return early.
void player_car1::soldierLeft(GameObject*) {
    trigger = trig = false;
    PickUp = nullptr;
    Ammo = nullptr;
    Weapon_1 = Weapon_2 = nullptr;
    weapon1Found = weapon2Found = false;
    toInterface(names::msg::ExitCar);
    if (Update_Player_car1* u = _Update_Player_car1.get()) u->setEnabled(false);
    Playerb = nullptr;
    PlayerFixedJoint = nullptr;
}

void player_car1::Enter() {
    if (ThirdPersonUserControl* u = user.get()) inju = u->inju;
    // The injured flag has just been read afresh, so a soldier hurt after walking in is refused,
    // for leaving as well as for entering.
    if (!trig || !trigger || inju || !OnScreenInput::getButtonDown(names::input::EnterCar)) return;
    if (InTheCar) leave();
    else if (!(HaveWeaponScript && HaveWeaponScript->playerInCar)) take();
}

void player_car1::take() {
    // Tested before any switch, so a refusal here changes nothing on the soldier.
    if (!Playerp || occupied()) return;
    seat::sendRender(Weapon_1.get(), names::msg::renderDeactive);
    seat::sendRender(Weapon_2.get(), names::msg::renderDeactive);
    seat::setEnabled(user.get(), false);
    seat::setEnabled(Rotation.get(), false);
    seat::holsterCarried(HaveWeaponScript.get(), haveweapon, haveAmmo, Ammo.get());
    if (Animator* a = manimator.get()) {
        a->setBool(names::anim::seat, true);
        a->setLayerWeight(names::anim::WeaponLayer, 0);
    }
    pickup::setActive(Cam.get(), false);
    // The inside camera object itself goes active here, in place of the soldier's Cam.
    pickup::setActive(InsidCamera.get(), true);
    if (Health1* h = healthCar.get()) h->PlayerInCar = true;
    if (HaveWeapon* hw = HaveWeaponScript.get()) hw->playerInCar = true;
    enterer();
    // Taken from the seat instead of assumed, because enterer() returns early when sit() refuses.
    InTheCar = occupied();
    PlayerFixedJoint = joint();
}

void player_car1::enterer() {
    GameObject* soldier = Playerp.get();
    if (!soldier || !sit(*soldier, true)) return;
    // The collider goes off only once the soldier really sits.
    if (BoxCollider* b = Box.get()) b->setEnabled(false);
}

// Gives back what take() switched off. The flags that mark the soldier as seated are cleared
// before exittt(), and finishLeaving() runs last, when InTheCar is already false.
void player_car1::leave() {
    seat::sendRender(Weapon_1.get(), names::msg::renderActive);
    seat::sendRender(Weapon_2.get(), names::msg::renderActive);
    seat::setEnabled(user.get(), true);
    seat::setEnabled(Rotation.get(), true);
    if (Animator* a = manimator.get()) {
        a->setBool(names::anim::seat, false);
        a->setLayerWeight(names::anim::BaseLayer, 0);
    }
    pickup::setActive(Cam.get(), true);
    pickup::setActive(InsidCamera.get(), false);
    if (Health1* h = healthCar.get()) h->PlayerInCar = false;
    if (HaveWeapon* hw = HaveWeaponScript.get()) hw->playerInCar = false;
    exittt();
    InTheCar = false;
    PlayerFixedJoint = nullptr;
    finishLeaving();
}

void player_car1::exittt() {
    // Stand first, then restore the collider, so it is still off while the soldier is put at
    // PlayerPosition.
    stand(PlayerPosition.get());
    if (BoxCollider* b = Box.get()) b->setEnabled(true);
}

// Skips the button and injury checks, and does nothing if nobody was seated from this client.
void player_car1::forceLeave() {
    if (InTheCar) leave();
}

} // namespace kv
