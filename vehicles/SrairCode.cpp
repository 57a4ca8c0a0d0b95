/*
 * Lays this client's soldier down when it enters the volume. Entering copies the soldier's parts
 * into the shared wiring fields, then hands the soldier to the paired stretcher, whose answer
 * becomes InTheCar. Leaving refreshes some of those references and clears the rest, but does not
 * itself stand the soldier up.
 */
#include "vehicles/SrairCode.h"

#include "battle/names.h"
#include "combat/Rnder_weapon.h"
#include "engine/anim/Animator.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RigidbodySync.h"
#include "pickup/AmmoPickUp.h"
#include "pickup/HaveWeapon.h"
#include "pickup/PickupCommon.h"
#include "pickup/weaponPick.h"
#include "soldier/ThirdPersonUserControl.h"
#include "vehicles/Player_Embalnce.h"
#include "vehicles/SeatCarried.h"
#include "vehicles/SeatParts.h"
#include "vehicles/SoldierSeat.h"

namespace kv {

namespace {
GameObject* localSoldier(Collider& other) {
    GameObject* s = pickup::soldierOf(other);
    return s && pickup::controlledHere(*s) ? s : nullptr;
}
} // namespace

// Read before contacts arrive, because onTriggerEnter() records the network view and body
// synchronisation only when not offline.
void SrairCode::awake() { names::readOffline(Offline); }

void SrairCode::onTriggerEnter(Collider& other) {
    GameObject* soldier = localSoldier(other);
    if (!soldier) return;
    trigger = trig = true;
    seat::Soldier s(*soldier);
    Rotation = s.turning();
    user = s.user;
    // A soldier without the control component counts as not injured.
    inju = s.user && s.user->inju;
    Log::info("bed: " + soldier->name());
    manimator = s.animator;
    if (!Offline) {
        pv = soldier->getComponent<NetworkView>();
        prv = soldier->getComponent<RigidbodySync>();
    }
    seat::takeCarried(*this, s);
    Player_Embalnce* stretcher = _Player_Embalnce.get();
    if (!stretcher) {
        Log::once(LogLevel::Warning, "bed-without-stretcher",
                  "the bed '" + gameObject().name() + "' has no stretcher to stand the soldier up again; nobody lies down");
        // The wiring and trigger flags are already set at this point; only InTheCar and the joint
        // are left as they were.
        return;
    }
    InTheCar = stretcher->layDownOnBed(*soldier);
    // Read after the lay-down call, so it takes the joint the stretcher holds by then, which may
    // be null.
    PlayerFixedJoint = stretcher->PlayerFixedJoint.get();
}

void SrairCode::onTriggerExit(Collider& other) {
    GameObject* soldier = localSoldier(other);
    // Only the soldier recorded in Playerp can reset the bed.
    if (!soldier || soldier != Playerp.get()) return;
    trigger = trig = false;
    seat::Soldier s(*soldier);
    Rotation = s.turning();
    user = s.user;
    // Read again on the way out, since the injured state may have changed since entry.
    inju = s.user && s.user->inju;
    manimator = s.animator;
    player = s.firstGrandchild();
    Cam = s.camera();
    Log::info("bed: " + soldier->name());
    Player_Srair = nullptr;
    PickUp = nullptr;
    Ammo = nullptr;
    Playerb = nullptr;
    Weapon_1 = Weapon_2 = nullptr;
    PlayerFixedJoint = nullptr;
    InTheCar = false;
}

} // namespace kv
