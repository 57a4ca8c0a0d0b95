/*
 * Lays a soldier on a vehicle's stretcher and gets it up again, both for the soldier controlled
 * here and for copies of other players' soldiers. soldierEntered fills the shared fields that take
 * and leave use; Enter and layDownOnBed are the two ways into take and differ in pose and camera.
 * InTheCar tells which way the button goes. For other players, enterer and exittt hand the view id
 * to the base seat, and copyAttached and copyDetaching touch only the stretcher's box and the
 * soldier's animator.
 */
#include "vehicles/Player_Embalnce.h"

#include <string>

#include "battle/names.h"
#include "combat/Health1.h"
#include "combat/Rnder_weapon.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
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
#include "vehicles/SrairCode.h"
#include "vehicles/Updat_Player_Embalnce.h"

namespace kv {

namespace {
// From this many hit points on, a soldier getting up is no longer injured.
constexpr float kHealedFrom = 21;
} // namespace

void Player_Embalnce::describe(Operations<Player_Embalnce>& ops) {
    ops.inherit<SoldierSeat>();
    ops.network(names::net::enterer, &Player_Embalnce::enterer);
    ops.network(names::net::exittt, &Player_Embalnce::exittt);
}

void Player_Embalnce::awake() { names::readOffline(Offline); }

// These are the names registered in describe, so what the base seat announces arrives at enterer
// and exittt on the other clients.
const char* Player_Embalnce::takenMessage() const { return names::net::enterer; }
const char* Player_Embalnce::leftMessage() const { return names::net::exittt; }

// The sibling component alone makes a stretcher a bed; no flag has to be kept in step with it.
bool Player_Embalnce::bed() const { return getComponent<SrairCode>() != nullptr; }

void Player_Embalnce::soldierEntered(GameObject& soldier) {
    trigger = trig = true;
    seat::Soldier s(soldier);
    Rotation = s.turning();
    user = s.user;
    inju = s.user && s.user->inju;
    if (!Offline) {
        pv = soldier.getComponent<NetworkView>();
        prv = soldier.getComponent<RigidbodySync>();
    }
    Log::info("stretcher: " + soldier.name());
    manimator = s.animator;
    Player_Srair = &soldier;
    toInterface(names::msg::OnHelalSet);
    // Fills the camera, body, weapon and ammo fields. take works from these, so it has to run
    // before the per-frame component can pass on a press.
    seat::takeCarried(*this, s);
    if (Updat_Player_Embalnce* u = _Updat_Player_Embalnce.get()) u->setEnabled(true);
}

void Player_Embalnce::soldierLeft(GameObject* soldier) {
    trigger = trig = false;
    Player_Srair = nullptr;
    PickUp = nullptr;
    Ammo = nullptr;
    if (soldier) Log::info("stretcher: " + soldier->name());
    toInterface(names::msg::offHelalSet);
    Playerb = nullptr;
    Weapon_1 = Weapon_2 = nullptr;
    PlayerFixedJoint = nullptr;
    if (Updat_Player_Embalnce* u = _Updat_Player_Embalnce.get()) u->setEnabled(false);
}

// Unlike the gunner's seat, this one does not turn an injured soldier away.
void Player_Embalnce::Enter() {
    if (!trig || !trigger || !OnScreenInput::getButtonDown(names::input::HelalSet)) return;
    if (InTheCar) leave();
    else take(false);
}

bool Player_Embalnce::layDownOnBed(GameObject& soldier) {
    // Only the soldier that this seat currently tracks is accepted, and one already lying is not
    // laid down twice.
    if (soldier_.get() != &soldier || InTheCar) return false;
    take(true);
    // take reports no result; the flag shows whether it went through or was refused.
    return InTheCar;
}

void Player_Embalnce::take(bool onBed) {
    GameObject* soldier = Playerp.get();
    // Lying down is refused while the soldier sits in any other seat.
    if (!soldier || occupied() || (HaveWeaponScript && HaveWeaponScript->playerInCar)) return;
    seat::sendRender(Weapon_1.get(), names::msg::renderDeactive);
    seat::sendRender(Weapon_2.get(), names::msg::renderDeactive);
    seat::setEnabled(Rotation.get(), false);
    seat::holsterCarried(HaveWeaponScript.get(), haveweapon, haveAmmo, Ammo.get());
    Animator* a = manimator.get();
    lie(a, true, onBed);
    pickup::setLayerWeight(a, names::anim::WeaponLayer, 0);
    // Offline a bed leaves the soldier its own view.
    const bool ownView = onBed && Offline;
    pickup::setActive(Cam.get(), ownView);
    pickup::setActive(InsidCamera.get(), !ownView);
    if (Health1* h = healthCar.get()) h->PlayerInCar = true;
    if (HaveWeapon* hw = HaveWeaponScript.get()) hw->playerInCar = true;
    // Half height, kinematic and light, on the anchor, joined to the vehicle ("enterer" online).
    if (!sit(*soldier, true)) return;
    if (BoxCollider* b = Box.get()) b->setEnabled(false);
    // Set after sit has succeeded, so leave and forceLeave act only on a soldier who is really
    // attached.
    InTheCar = true;
    PlayerFixedJoint = joint();
}

void Player_Embalnce::leave() {
    // Fetched while the soldier is still seated, because the lookup further down needs it when
    // user is empty.
    GameObject* soldier = seatedSoldier();
    seat::sendRender(Weapon_1.get(), names::msg::renderActive);
    seat::sendRender(Weapon_2.get(), names::msg::renderActive);
    seat::setEnabled(Rotation.get(), true);
    Animator* a = manimator.get();
    lie(a, false, false);
    pickup::setActive(Cam.get(), true);
    pickup::setActive(InsidCamera.get(), false);
    if (Health1* h = healthCar.get()) h->PlayerInCar = false;
    if (HaveWeapon* hw = HaveWeaponScript.get()) hw->playerInCar = false;
    // Upright at PlayerPosition, capsule as it was, standing mass, joint removed ("exittt").
    stand(PlayerPosition.get());
    if (BoxCollider* b = Box.get()) b->setEnabled(true);
    InTheCar = false;
    PlayerFixedJoint = nullptr;
    // The soldier stands: no longer crawling, and no longer injured once healed past 20.
    ThirdPersonUserControl* u = user.get();
    if (!u && soldier) u = soldier->getComponent<ThirdPersonUserControl>();
    if (u) {
        u->inju_Down = false;
        // At 20 hit points the soldier stands up still injured; at 21 both the control's flag and
        // the animator's are cleared.
        if (u->currentHealth >= kHealedFrom) {
            u->inju = false;
            if (a) a->setBool(names::anim::inju, false);
        }
    }
    // Without a control component the seat counts the soldier as not injured.
    inju = u && u->inju;
    finishLeaving();
}

// Lying on the stretcher sets one animator flag; a bed adds the two injured ones. Standing up
// clears the lying flag and the crawling flag but leaves "inju" alone, since that depends on
// health and is decided in leave.
void Player_Embalnce::lie(Animator* a, bool on, bool onBed) {
    if (!a) return;
    a->setBool(names::anim::getSetEmblance, on);
    if (on && onBed) {
        a->setBool(names::anim::inju, true);
        a->setBool(names::anim::injuDown, true);
    }
    if (!on) a->setBool(names::anim::injuDown, false);
}

// Does nothing when nobody controlled here is lying on the stretcher.
void Player_Embalnce::forceLeave() {
    if (InTheCar) leave();
}

void Player_Embalnce::enterer(int soldierView) { seatTaken(soldierView); }

void Player_Embalnce::exittt(int soldierView) { seatLeft(soldierView); }

void Player_Embalnce::copyAttached(GameObject& soldier) {
    if (BoxCollider* b = Box.get()) b->setEnabled(false);
    // The message carries only a view id, so the pose of the copy is chosen from whether this
    // stretcher is a bed.
    lie(pickup::animatorOf(soldier), true, bed());
}

// Reverses copyAttached for the box and the lying pose; the copy's "inju" flag is not changed
// here.
void Player_Embalnce::copyDetaching(GameObject& soldier) {
    if (BoxCollider* b = Box.get()) b->setEnabled(true);
    lie(pickup::animatorOf(soldier), false, false);
}

} // namespace kv
