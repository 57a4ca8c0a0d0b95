/*
 * Lets a soldier take over a mounted gun and give it up again. soldierEntered gathers the
 * references and flags that man and leave later work with, and soldierLeft lets go of the soldier;
 * in between, Enter polls the button and picks man or leave by OnTheCarWeapon. Attaching and
 * detaching go through the base seat's sit and stand, while the derived seats supply animation,
 * limb placement and extra parts through virtual hooks. man and leave mirror each other, so a
 * switch added to one usually needs its opposite in the other.
 */
#include "vehicles/GunnerSeat.h"

#include "battle/names.h"
#include "combat/Aiming_position.h"
#include "combat/Health1.h"
#include "combat/Weapon.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Rig.h"
#include "engine/anim/RigBuilder.h"
#include "engine/anim/TwoBoneIKConstraint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"
#include "engine/input/OnScreenInput.h"
#include "engine/net/client/NetworkView.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "pickup/AmmoPickUp.h"
#include "pickup/HaveWeapon.h"
#include "pickup/PickupCommon.h"
#include "soldier/ThirdPersonUserControl.h"
#include "vehicles/SeatParts.h"

namespace kv {

void GunnerSeat::describe(Operations<GunnerSeat>& ops) { ops.inherit<SoldierSeat>(); }

void GunnerSeat::awake() { names::readOffline(Offline); }

// The search starts at the parent's object, so a body on the seat object itself is not what it
// looks for first; a seat without a parent and without RB yields null.
Rigidbody* GunnerSeat::seatBody() const {
    if (Rigidbody* rb = RB.get()) return rb;
    Transform* p = transform().parent();
    return p ? p->gameObject().getComponentInParent<Rigidbody>() : nullptr;
}

// Empty entries and components without a view of their own are skipped, so the result can be
// shorter than CarWeaponBehaviour.
std::vector<NetworkView*> GunnerSeat::followerViews() {
    std::vector<NetworkView*> out;
    for (const Ref<Component>& c : CarWeaponBehaviour)
        if (Component* comp = c.get())
            if (NetworkView* v = comp->getComponent<NetworkView>()) out.push_back(v);
    return out;
}

void GunnerSeat::tellJoiner() {
    // The list mixes component types; the cast picks out the weapons and also turns an empty entry
    // into null, which is skipped.
    for (const Ref<Component>& c : CarWeaponBehaviour)
        if (auto* gun = dynamic_cast<Weapon*>(c.get())) gun->tellRounds();
}

void GunnerSeat::soldierEntered(GameObject& soldier) {
    trigger = trig = true;
    seat::Soldier s(soldier);
    Rotation = s.turning();
    user = s.user;
    inju = s.user && s.user->inju;
    InTheCar = s.have && s.have->playerInCar;
    auto* body = soldier.getComponent<Rigidbody>();
    // A snapshot from the moment of arrival: Enter refuses on this value and does not read the
    // body again, unlike inju, which it refreshes.
    Kinematic = body && body->isKinematic();
    rigBuilder = soldier.getComponentInChildren<RigBuilder>(true);
    if (s.have) {
        leftHandIk = s.have->leftHandIk;
        rightHandIK = s.have->rightHandIK;
        rig = s.have->rig;
    }
    takeExtra(soldier);
    // The button is offered only to a soldier on foot. One who already mans this gun or sits in
    // another seat gets neither the offer nor a new pv.
    if (!OnTheCarWeapon && !InTheCar) {
        if (!Offline) pv = soldier.getComponent<NetworkView>();
        toInterface(names::msg::onCarweapon);
    }
    manimator = s.animator;
    Cam = s.camera();
    Playerb = &soldier.transform();
    Playerp = &soldier;
    haveweapon = s.have && s.have->I_Have_Weapon;
    PlayerAiming_position = soldier.getComponentInChildren<Aiming_position>(true);
    if (haveweapon) PickUp = s.have;
    haveAmmo = s.have && s.have->I_Have_Ammo;
    if (haveAmmo && s.have->Ammo) Ammo = s.have->Ammo->getComponentInChildren<AmmoPickUp>(true);
    seat::setEnabled(perFrame(), true);
}

// The soldier may be null, for example when there is no object left to read; then the flags fall
// back to false and the references to empty.
void GunnerSeat::soldierLeft(GameObject* soldier) {
    trigger = trig = false;
    if (soldier) {
        seat::Soldier s(*soldier);
        Rotation = s.turning();
        user = s.user;
        inju = s.user && s.user->inju;
        auto* body = soldier->getComponent<Rigidbody>();
        Kinematic = body && body->isKinematic();
        takeExtra(*soldier);
    } else {
        Rotation = nullptr;
        user = nullptr;
        inju = Kinematic = false;
    }
    toInterface(names::msg::offCarweapon);
    PickUp = nullptr;
    Ammo = nullptr;
    pv = nullptr;
    Playerb = nullptr;
    Playerp = nullptr;
    PlayerAiming_position = nullptr;
    // Stopping the per-frame component stops the polling that calls Enter.
    seat::setEnabled(perFrame(), false);
}

void GunnerSeat::Enter() {
    // Injury can change while the soldier stands in the volume, so it is read again on each call
    // before the button is considered.
    if (ThirdPersonUserControl* u = user.get()) inju = u->inju;
    if (!trig || !trigger || inju || !OnScreenInput::getButtonDown(names::input::CarWeapon)) return;
    if (!OnTheCarWeapon) {
        // Kinematic on arrival, or seated somewhere now: the soldier cannot man the gun.
        const HaveWeapon* have = Playerp ? Playerp->getComponent<HaveWeapon>() : nullptr;
        if (Kinematic || (have && have->playerInCar)) return;
        man();
    } else {
        leave();
    }
}

// Nothing is switched until enterrr has really seated the soldier; the second occupied() check is
// what stops a refused sit from leaving a soldier on foot without controls, camera or weapon.
void GunnerSeat::man() {
    if (!Playerp || occupied()) return;
    enterrr();
    if (!occupied()) return;
    seat::setEnabled(user.get(), false);
    seat::setEnabled(Rotation.get(), false);
    switchOwnAim(false);
    seat::holsterCarried(PickUp.get(), haveweapon, haveAmmo, Ammo.get());
    animateMan();
    pickup::setActive(Cam.get(), false);
    pickup::setActive(InsidCamera.get(), true);
    if (Health1* h = healthCar.get()) h->PlayerInCar = true;
    // This flag marks the soldier as seated for other seats too: Enter refuses a soldier whose
    // playerInCar is set.
    if (HaveWeapon* hw = Playerp->getComponent<HaveWeapon>()) hw->playerInCar = true;
    seat::turnLights(lights_Y_180_Facing, 180);
    seat::turnLights(lights_Y_0_Facing, 180);
    for (const Ref<GameObject>& o : Objects) pickup::setActive(o.get(), true);
    for (const Ref<Component>& c : CarWeaponBehaviour) seat::setEnabled(c.get(), true);
    toInterface(names::msg::weapon);
    toInterface(names::msg::AmmoShowOn);
    // From here the next press goes to leave instead of man, and forceLeave has something to undo.
    OnTheCarWeapon = true;
    placeLimbs(true);
    // Comes after placeLimbs so that the rig is built with the limb targets already in place.
    rebuildRig();
    seat::setEnabled(PlayerAiming_position.get(), false);
}

// The box is disabled only after sit succeeds, so a refused attempt leaves the seat's collider as
// it was.
void GunnerSeat::enterrr() {
    GameObject* soldier = Playerp.get();
    if (!soldier || !sit(*soldier, halvesCapsule())) return;
    if (BoxCollider* b = Box.get()) b->setEnabled(false);
}

// Undoes man, starting by putting the soldier back on foot. Unlike man it does not check that a
// soldier is there: each reference is tested on its own, so the gun, camera and interface are
// reset even when Playerp is empty.
void GunnerSeat::leave() {
    exittt();
    seat::setEnabled(user.get(), true);
    seat::setEnabled(Rotation.get(), true);
    switchOwnAim(true);
    animateLeave();
    pickup::setActive(Cam.get(), true);
    pickup::setActive(InsidCamera.get(), false);
    if (Health1* h = healthCar.get()) h->PlayerInCar = false;
    if (Playerp)
        if (HaveWeapon* hw = Playerp->getComponent<HaveWeapon>()) hw->playerInCar = false;
    seat::turnLights(lights_Y_180_Facing, 180);
    seat::turnLights(lights_Y_0_Facing, 0);
    for (const Ref<GameObject>& o : Objects) pickup::setActive(o.get(), false);
    for (const Ref<Component>& c : CarWeaponBehaviour) seat::setEnabled(c.get(), false);
    toInterface(names::msg::player);
    toInterface(names::msg::AmmoShowOff);
    OnTheCarWeapon = false;
    placeLimbs(false);
    rebuildRig();
    seat::setEnabled(PlayerAiming_position.get(), true);
    // Last, once the flag, controls and rig are back in their on-foot state.
    finishLeaving();
}

void GunnerSeat::exittt() {
    stand(PlayerPosition.get());
    if (BoxCollider* b = Box.get()) b->setEnabled(true);
}

// Without a manned gun there is nothing to undo, so a call then changes nothing.
void GunnerSeat::forceLeave() {
    if (OnTheCarWeapon) leave();
}

// The weights are all or nothing: 1 gives the hands to the constraints, 0 gives them back to the
// animation. Clearing the targets on leaving keeps the soldier's rig from holding on to points on
// the gun.
void GunnerSeat::placeHands(bool manned) {
    if (TwoBoneIKConstraint* l = leftHandIk.get()) {
        l->target = manned ? rightHandTarget : Ref<Transform>();
        l->weight = manned ? 1.0f : 0.0f;
    }
    if (TwoBoneIKConstraint* r = rightHandIK.get()) {
        r->target = manned ? leftHandTarget : Ref<Transform>();
        r->weight = manned ? 1.0f : 0.0f;
    }
    if (Rig* r = rig.get()) r->weight = manned ? 1.0f : 0.0f;
}

void GunnerSeat::rebuildRig() {
    if (RigBuilder* b = rigBuilder.get()) b->build();
}

} // namespace kv
