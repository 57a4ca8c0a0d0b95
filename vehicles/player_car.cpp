/*
 * Seats a soldier at the wheel of a vehicle and puts it back on foot. soldierEntered() collects
 * the soldier's parts and enables the updater, whose calls to Enter() read the button; a press
 * leads to take() or leave(), which switch controls, cameras, lights and interface and hand the
 * seating itself to enterrr() and exittt(). The two paths mirror each other, so a thing switched
 * in one usually needs its counterpart in the other. soldierLeft() drops the references again, and
 * the remaining overrides deal with forced exits, emptied seats and joining players.
 */
#include "vehicles/player_car.h"

#include "battle/names.h"
#include "combat/Health1.h"
#include "combat/Rnder_weapon.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Rig.h"
#include "engine/anim/RigBuilder.h"
#include "engine/anim/TwoBoneIKConstraint.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"
#include "engine/input/OnScreenInput.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RigidbodySync.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/VehicleCamera.h"
#include "engine/vehicle/VehicleDashboard.h"
#include "pickup/AmmoPickUp.h"
#include "pickup/HaveWeapon.h"
#include "pickup/PickupCommon.h"
#include "pickup/weaponPick.h"
#include "soldier/ThirdPersonUserControl.h"
#include "vehicles/CarController1.h"
#include "vehicles/SeatCarried.h"
#include "vehicles/SeatParts.h"
#include "vehicles/Update_Player_car.h"
#include "vehicles/FrontLights.h"
#include "vehicles/HornTutorial.h"
#include "vehicles/glassManager.h"
#include "vehicles/glassUpDown.h"
#include "vehicles/horn_play.h"

namespace kv {

void player_car::describe(Operations<player_car>& ops) { ops.inherit<SoldierSeat>(); }

// Offline must be known before a soldier walks in, since soldierEntered() decides by it whether to
// look up the network parts.
void player_car::awake() { names::readOffline(Offline); }

CarController* player_car::controller() const {
    GameObject* g = Car_Game.get();
    return g ? g->getComponent<CarController>() : nullptr;
}

std::vector<NetworkView*> player_car::followerViews() {
    GameObject* g = Car_Game.get();
    // Without Car_Game the list still has one entry, a null pointer.
    return {g ? g->getComponent<NetworkView>() : nullptr};
}

void player_car::soldierEntered(GameObject& soldier) {
    trigger = trig = true;
    seat::Soldier s(soldier);
    user = s.user;
    Rotation = s.turning();
    // This is only a first reading; Enter() refreshes it on each call.
    inju = s.user && s.user->inju;
    OnTheCarWeapon = s.have && s.have->playerInCar;
    manimator = s.animator;
    if (!Offline) {
        pv = soldier.getComponent<NetworkView>();
        prv = soldier.getComponent<RigidbodySync>();
    }
    rigBuilder = soldier.getComponentInChildren<RigBuilder>(true);
    if (s.have) {
        leftHandIk = s.have->leftHandIk;
        rightHandIK = s.have->rightHandIK;
        rig = s.have->rig;
    }
    // The button is offered only to a soldier who sits neither here nor in another seat.
    if (!InTheCar && !OnTheCarWeapon) toInterface(names::msg::onDriveButton);
    seat::takeCarried(*this, s);
    if (Update_Player_car* u = _Update_Player_car.get()) u->setEnabled(true);
}

// Undoes soldierEntered(): trig and trigger go false, so Enter() returns early, and the references
// to the soldier's parts are dropped so that the next one starts without them.
void player_car::soldierLeft(GameObject*) {
    trigger = trig = false;
    PickUp = nullptr;
    Ammo = nullptr;
    Weapon_1 = Weapon_2 = nullptr;
    weapon1Found = weapon2Found = false;
    toInterface(names::msg::offDriveButton);
    if (Update_Player_car* u = _Update_Player_car.get()) u->setEnabled(false);
    pv = nullptr;
    prv = nullptr;
    user = nullptr;
    Rotation = nullptr;
    manimator = nullptr;
    Cam = nullptr;
    Playerb = nullptr;
    Playerp = nullptr;
    player = nullptr;
    HaveWeaponScript = nullptr;
}

void player_car::Enter() {
    // The injured flag is read live: a soldier hurt while standing at the door stays out.
    if (ThirdPersonUserControl* u = user.get()) inju = u->inju;
    // An injured soldier is refused in both directions, so the button does not let a seated one
    // out either; forceLeave() bypasses this check.
    if (!trig || !trigger || inju) return;
    if (OnScreenInput::getButtonDown(names::input::Drive)) {
        // InTheCar has to be tested first: take() also sets playerInCar, so for a soldier already
        // in this seat that flag is true as well.
        if (InTheCar) {
            leave();
            setHands(0);
        } else if (!(HaveWeaponScript && HaveWeaponScript->playerInCar)) {
            take();
            // take() may return without seating anyone, and then the hands keep their weight.
            if (InTheCar) setHands(1);
        }
    }
    DriveRAL = OnScreenInput::getAxis(names::input::horizontal);
    if (Animator* a = manimator.get()) a->setFloat(names::anim::steer, DriveRAL);
}

// Weight 1 holds the hands to their targets and 0 frees them. Call it after take() or leave(),
// which change the constraint targets, so that build() runs with both the new targets and the new
// weight.
void player_car::setHands(float weight) {
    if (TwoBoneIKConstraint* l = leftHandIk.get()) l->weight = weight;
    if (TwoBoneIKConstraint* r = rightHandIK.get()) r->weight = weight;
    if (Rig* r = rig.get()) r->weight = weight;
    if (RigBuilder* b = rigBuilder.get()) b->build();
}

void player_car::take() {
    GameObject* soldier = Playerp.get();
    // Checked before anything is switched, so a refusal here leaves the soldier's controls and
    // cameras as they were.
    if (!soldier || occupied()) return;
    seat::setEnabled(user.get(), false);
    seat::setEnabled(Rotation.get(), false);
    if (Animator* a = manimator.get()) {
        a->setBool(names::anim::Enter, true);
        a->setLayerWeight(names::anim::WeaponLayer, 0);
    }
    seat::holsterCarried(HaveWeaponScript.get(), haveweapon, haveAmmo, Ammo.get());
    pickup::setActive(DriveCamera.get(), true);
    pickup::setActive(Cam.get(), false);
    if (VehicleCamera* c = driveCameraScript.get()) c->canInputMouseXY = true;
    if (Health1* h = healthCar.get()) h->PlayerInCar = true;
    // Both this class and player_car1 test this flag in Enter(), which keeps one soldier from
    // taking a second seat.
    if (HaveWeapon* hw = HaveWeaponScript.get()) hw->playerInCar = true;
    seat::setListener(InsidCamera.get(), true);
    // The two groups swap values: the first goes from 180 on foot to 0 while driving, the second
    // from 0 to 180. leave() swaps them back.
    seat::turnLights(lights_Y_180_Facing, 0);
    seat::turnLights(lights_Y_0_Facing, 180);
    seat::sendRender(Weapon_1.get(), names::msg::renderDeactive);
    seat::sendRender(Weapon_2.get(), names::msg::renderDeactive);
    // These components and objects are on while the driver sits and off again after leave().
    for (const Ref<Component>& c : Disabld) seat::setEnabled(c.get(), true);
    for (const Ref<GameObject>& o : gameoArray) pickup::setActive(o.get(), true);
    toInterface(names::msg::car);
    // The battle screen's window panel offers the windows this vehicle has.
    if (glassManager* panel = glassManager::find()) {
        panel->glass2b = glassTD;
        panel->glass4b = glassFD;
    }
    enterrr();
    // Once seated: online the paint is this client's to say only while its soldier sits here.
    if (haveCarSkin)
        if (Component* skin = CarSkin.get()) sendMessage(skin->gameObject(), names::msg::applyCarSkin);
    InTheCar = true;
    // Read only after enterrr(), which is where sit() is called.
    PlayerFixedJoint = joint();
    // This second controller is off while the soldier drives, and leave() turns it on again. With
    // Ambluance set, neither method touches it.
    if (!Ambluance) seat::setEnabled(carcontroller.get(), false);
    if (TwoBoneIKConstraint* l = leftHandIk.get()) l->target = rightHandTarget;
    if (TwoBoneIKConstraint* r = rightHandIK.get()) r->target = leftHandTarget;
}

void player_car::enterrr() {
    GameObject* soldier = Playerp.get();
    // sit() comes first: if it refuses, the engine stays off and the Box collider stays on.
    if (!soldier || !sit(*soldier, true)) return;
    if (CarController* cc = controller()) {
        cc->setEnabled(true);
        seat::setEnabled(cc->dashboard.get(), true);
        cc->StartEngine();
        cc->player = soldier;
        cc->pvGet = true;
    }
    if (BoxCollider* b = Box.get()) b->setEnabled(false);
    seat::setEnabled(Car_Sound_horn.get(), true);
    // The interface is told in both cases, so a vehicle with fixed windows does not keep showing
    // the controls of an earlier one.
    if (glassesMove) {
        seat::setEnabled(_glassUpDown.get(), true);
        toInterface(names::msg::GlassOn);
    } else {
        toInterface(names::msg::GlassOff);
    }
}

// Reverses take() step by step. The soldier's own controls and camera come back before exittt()
// stands it up, and the hand targets are cleared before the caller sets the weights to 0.
void player_car::leave() {
    if (Animator* a = manimator.get()) {
        a->setBool(names::anim::Enter, false);
        a->setLayerWeight(names::anim::BaseLayer, 0);
    }
    seat::sendRender(Weapon_1.get(), names::msg::renderActive);
    seat::sendRender(Weapon_2.get(), names::msg::renderActive);
    seat::setEnabled(user.get(), true);
    seat::setEnabled(Rotation.get(), true);
    pickup::setActive(Cam.get(), true);
    pickup::setActive(DriveCamera.get(), false);
    if (VehicleCamera* c = driveCameraScript.get()) c->canInputMouseXY = false;
    seat::setListener(InsidCamera.get(), false);
    seat::turnLights(lights_Y_180_Facing, 180);
    seat::turnLights(lights_Y_0_Facing, 0);
    if (Health1* h = healthCar.get()) h->PlayerInCar = false;
    if (HaveWeapon* hw = HaveWeaponScript.get()) hw->playerInCar = false;
    for (const Ref<Component>& c : Disabld) seat::setEnabled(c.get(), false);
    for (const Ref<GameObject>& o : gameoArray) pickup::setActive(o.get(), false);
    toInterface(names::msg::player);
    exittt();
    InTheCar = false;
    PlayerFixedJoint = nullptr;
    if (!Ambluance) seat::setEnabled(carcontroller.get(), true);
    if (TwoBoneIKConstraint* l = leftHandIk.get()) l->target = nullptr;
    if (TwoBoneIKConstraint* r = rightHandIK.get()) r->target = nullptr;
    // Comes last, when the soldier already stands and InTheCar is false.
    finishLeaving();
}

void player_car::exittt() {
    // The soldier is stood at PlayerPosition before the Box collider comes back on.
    stand(PlayerPosition.get());
    if (CarController* cc = controller()) {
        // The controller lets go of the driver before its engine is killed; it is disabled only at
        // the end, once the body has been stopped.
        cc->pvGet = false;
        cc->pvMine = false;
        cc->player = nullptr;
        cc->KillEngine();
        seat::setEnabled(cc->dashboard.get(), false);
    }
    if (BoxCollider* b = Box.get()) b->setEnabled(true);
    seat::setEnabled(Car_Sound_horn.get(), false);
    if (glassesMove) seat::setEnabled(_glassUpDown.get(), false);
    // The vehicle stops where it is.
    if (Rigidbody* rb = RB.get()) {
        rb->setVelocity(Vec3{});
        rb->setAngularVelocity(Vec3{});
    }
    if (VehicleCamera* c = driveCameraScript.get()) c->canInputMouseXY = false;
    if (CarController* cc = controller()) cc->setEnabled(false);
}

// Leaves without a button press and without the checks in Enter(). It does nothing when this
// client's soldier is not in the seat.
void player_car::forceLeave() {
    if (!InTheCar) return;
    leave();
    setHands(0);
}

// The driver stood up on another client: the truck stops where it is on this one too (this
// copy may be the one that owns the truck from now on, still moving as the driver's stream had it).
void player_car::seatEmptied() {
    // Nobody holds the horn of an empty truck: it stops here whoever stood up, or went.
    if (auto* h = dynamic_cast<HornTutorial*>(Car_Sound_horn.get())) h->silence();
    // The horn may be a HornTutorial in Car_Sound_horn or a horn_play on Car_Game; whichever is
    // absent yields null and is skipped.
    if (GameObject* g = Car_Game.get())
        if (auto* h = g->getComponent<horn_play>()) h->silence();
}

void player_car::tellJoiner() {
    // The joiner knows the driver now, so it takes the driver's word for these.
    if (auto* h = dynamic_cast<HornTutorial*>(Car_Sound_horn.get())) h->tellJoiner();
    if (GameObject* g = Car_Game.get())
        if (auto* h = g->getComponent<horn_play>()) h->tellJoiner();
    if (auto* w = dynamic_cast<glassUpDown*>(_glassUpDown.get())) w->tellJoiner();
    // Disabld mixes component types, and only the FrontLights among them are asked to report.
    for (const Ref<Component>& c : Disabld)
        if (auto* l = dynamic_cast<FrontLights*>(c.get())) l->tellJoiner();
}

// Stops linear and angular motion on this copy and leaves the seat's own state alone.
void player_car::copyLeft() {
    if (Rigidbody* rb = RB.get()) {
        rb->setVelocity(Vec3{});
        rb->setAngularVelocity(Vec3{});
    }
}

} // namespace kv
