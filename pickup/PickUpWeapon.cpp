/*
 * Lets a soldier take, carry and drop one weapon found by a camera ray. Each frame the update
 * leaves its find in `wp` and `canGrab`, which a later button press reads. A press either runs the
 * move directly or sends it through the soldier's view, and both ways end in the same code that
 * changes the weapon's parent, body and box. That part runs on each copy of the soldier, while
 * screen and camera changes are kept for the client that controls the soldier. `currentWeapon` is
 * the shared state that decides whether a grab or a move is allowed.
 */
#include "pickup/PickUpWeapon.h"

#include "battle/names.h"
#include "combat/Weapon.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RigidbodySync.h"
#include "engine/net/client/RoomClient.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "pickup/PickupCommon.h"

namespace kv {

namespace {
// Scope holder of a held weapon, and where it returns to.
constexpr std::string_view kScopeHolderPath = "0/0/0";
constexpr std::string_view kScopeHomePath = "0/0";
constexpr const char* kGrabWeapon = "grabWeapon";
constexpr const char* kDropWeapon = "dropWeapon";
constexpr const char* kCarryWeapon = "carryWeapon";
} // namespace

void PickUpWeapon::describe(Operations<PickUpWeapon>& ops) {
    // The button listeners in start() refer to "PickUp" and "Drop" by these strings, so a rename
    // must be made in both places.
    ops.message("PickUp", &PickUpWeapon::PickUp);
    ops.message("Drop", &PickUpWeapon::Drop);
    ops.message("back", &PickUpWeapon::back);
    ops.message("backk", &PickUpWeapon::backk);
    ops.message("front", &PickUpWeapon::front);
    ops.message("snipa", &PickUpWeapon::snipa);
    ops.network(kGrabWeapon, &PickUpWeapon::grabWeapon);
    ops.network(kDropWeapon, &PickUpWeapon::dropWeapon);
    ops.network(kCarryWeapon, &PickUpWeapon::carryWeapon);
}

// The soldier must be the root of its hierarchy: the view, the name and the own-body test in
// update() are all taken from that root.
GameObject& PickUpWeapon::soldier() { return transform().root().gameObject(); }

NetworkView* PickUpWeapon::soldierView() { return soldier().getComponent<NetworkView>(); }

// True also when the soldier has no view, so code behind a false result may use soldierView()
// without a null check.
bool PickUpWeapon::local() { return Offline || !soldierView() || !RoomClient::of(world()).inRoom(); }

// Guards the three network operations before they change anything. A soldier without a view
// passes, and the log key contains the operation's name, so each operation gets its own single
// warning.
bool PickUpWeapon::fromSoldiersPlayer(const char* op) {
    NetworkView* v = soldierView();
    if (!v || v->senderIsOwner()) return true;
    Log::once(LogLevel::Warning, std::string("PickUpWeapon-forged-") + op,
              std::string("\"") + op + "\" for '" + soldier().name() + "' came from a client that does not control it; ignored");
    return false;
}

void PickUpWeapon::awake() { names::readOffline(Offline); }

void PickUpWeapon::start() {
    pickup::setActive(CAM1.get(), true);
    pickup::setActive(CAM2.get(), false);
    if (!animator) animator = pickup::animatorOf(soldier());
    // The flag keeps a repeated start() from adding the listeners again, which would make one
    // press run PickUp or Drop twice.
    if (!listening_) {
        listening_ = true;
        if (pickk) pickk->onClick.addPersistentListener(*this, "PickUp");
        if (dropp) dropp->onClick.addPersistentListener(*this, "Drop");
    }
}

void PickUpWeapon::update() {
    GameObject& me = soldier();
    // Other players' soldiers also have this component here, but the main camera shows this
    // client's view, so only the soldier controlled here may aim with it.
    if (!pickup::controlledHere(me)) return;
    Camera* cam = Camera::main();
    bool hit = false;
    if (cam) {
        const Transform& ct = cam->transform();
        // The soldier's own body and what it holds stand in front of a camera behind it.
        for (const RaycastHit& h : Physics::raycastAll(ct.position(), ct.forward(), distance)) {
            GameObject* o = h.gameObject();
            if (!o || o->transform().isChildOf(me.transform())) continue;
            hit = true;
            if (o->compareTag(names::tag::CanGrab)) {
                canGrab = true;
                Rigidbody* rb = h.rigidbody();
                // The ray may strike a collider on a child object. The rigidbody's object is then
                // the weapon itself, which carries the view and the components that take() looks
                // up.
                wp = rb ? &rb->gameObject() : o;
            }
            break;
        }
    }
    // Reached with no camera as well as with nothing in range; both withdraw the offer, so a press
    // on the pick button does nothing.
    if (!hit) {
        canGrab = false;
        pickup::setActive(pickkk.get(), false);
    }
    if (canGrab) pickup::setActive(pickkk.get(), true);
}

void PickUpWeapon::PickUp() {
    if (!canGrab || !wp || currentWeapon || !equipPosition) return;
    if (pickup::carrierOf(*wp)) return; // somebody holds it already
    if (!local()) {
        // The take comes back in the server's order, to this client as to every other.
        if (NetworkView* w = wp->getComponent<NetworkView>())
            soldierView()->rpc(kGrabWeapon, RpcTarget::AllViaServer, {Value(w->viewId)});
        return;
    }
    take(*wp);
    showHeld();
}

void PickUpWeapon::grabWeapon(int weaponView) {
    if (!fromSoldiersPlayer(kGrabWeapon)) return;
    NetworkView* v = RoomClient::of(world()).findView(weaponView);
    GameObject* w = v ? &v->gameObject() : nullptr;
    if (!w || !w->compareTag(names::tag::CanGrab)) return;
    // The checks made in PickUp() are repeated because the world may have changed while the
    // message travelled. If players A and B grab view 42 and the server puts A first, every client
    // hangs it under A, and B's message then finds a carrier and stops here.
    if (currentWeapon || pickup::carrierOf(*w) || !equipPosition) {
        // The first grab in the server's order holds; a later one finds the weapon taken.
        Log::once(LogLevel::Info, "PickUpWeapon-taken", "'" + w->name() + "' is held already; a later grab was ignored");
        return;
    }
    take(*w);
    if (pickup::controlledHere(soldier())) showHeld();
}

// Changes only the weapon and this component's record of it, so it can run on every client's copy.
// Parenting it under the equip position is also what makes carrierOf() report it as held.
void PickUpWeapon::take(GameObject& w) {
    currentWeapon = &w;
    pickup::placeOnMount(w, *equipPosition);
    if (auto* rb = w.getComponent<Rigidbody>()) rb->setKinematic(true);
    // Held, it moves with its holder's soldier: its own body stream would only fight that.
    if (auto* sync = w.getComponent<RigidbodySync>(); sync && !local()) sync->setEnabled(false);
    // The box is remembered because solidBox() skips triggers: once switched here, release() could
    // not find it again by searching.
    grabbedBox_ = pickup::solidBox(w);
    if (grabbedBox_) grabbedBox_->setTrigger(true);
    weaponScript = w.getComponent<kv::Weapon>();
}

// Must follow take(), since the scope holder is looked up below the equip position and exists
// there only once the weapon is mounted.
void PickUpWeapon::showHeld() {
    if (weaponScript) weaponScript->setEnabled(true);
    pickup::setLayerWeight(animator.get(), names::anim::WeaponLayer, 1);
    pickup::setActive(droppp.get(), true);
    pickup::setActive(CAM1.get(), false);
    pickup::setActive(CAM2.get(), true);
    meeple = equipPosition->childAtPath(kScopeHolderPath);
    if (meeple && camera) {
        meeple->setParent(camera.get(), true);
        meeple->setPositionAndRotation(camera->position(), camera->rotation());
    }
    pickup::setActive(snipB.get(), true);
}

void PickUpWeapon::Drop() {
    if (local()) return dropWeapon();
    soldierView()->rpc(kDropWeapon, RpcTarget::All);
}

void PickUpWeapon::dropWeapon() {
    if (!fromSoldiersPlayer(kDropWeapon)) return;
    const bool mine = pickup::controlledHere(soldier());
    // The scope holder comes home before the weapon goes.
    if (mine && camera && camera->childCount() > 0 && equipPosition)
        if (Transform* home = equipPosition->childAtPath(kScopeHomePath)) {
            Transform* holder = camera->getChild(0);
            holder->setParent(home, false);
            holder->setLocalPosition(Vec3::zero());
            holder->setLocalRotation(Quat::identity());
        }
    // The path to the scope holder's home leads through the mounted weapon, so the holder is put
    // back before this call detaches it.
    release();
    if (mine) showEmpty();
}

// Undoes take() in the world. It also runs with nothing held: the weapon part is skipped and the
// equip position is still reset.
void PickUpWeapon::release() {
    if (currentWeapon) {
        GameObject& w = *currentWeapon;
        w.transform().setParent(nullptr, true);
        if (grabbedBox_) grabbedBox_->setTrigger(false);
        grabbedBox_ = nullptr;
        if (auto* rb = w.getComponent<Rigidbody>()) rb->setKinematic(false);
        if (auto* sync = w.getComponent<RigidbodySync>(); sync && !local()) sync->setEnabled(true);
        currentWeapon = nullptr;
    }
    // A weapon dropped from the back leaves the equip position on the back. Returning it to the
    // hand, with the toggle cleared below, makes the next weapon start in front.
    if (equipPosition && Hand) {
        equipPosition->setParent(Hand.get(), true);
        if (Front) equipPosition->setPositionAndRotation(Front->position(), Front->rotation());
    }
    if (weaponScript) weaponScript->setEnabled(false);
    weaponScript = nullptr;
    backfronttoggle = false;
}

void PickUpWeapon::showEmpty() {
    pickup::setLayerWeight(animator.get(), names::anim::WeaponLayer, 0);
    pickup::setActive(pickkk.get(), false);
    pickup::setActive(droppp.get(), false);
    pickup::setActive(snipB.get(), false);
    pickup::setActive(CAM1.get(), true);
    pickup::setActive(CAM2.get(), false);
}

// Sends the wanted place rather than a request to switch, so each copy ends in the same state
// whatever it held before.
void PickUpWeapon::place(bool onBack) {
    if (local()) return carryWeapon(onBack);
    soldierView()->rpc(kCarryWeapon, RpcTarget::All, {Value(onBack)});
}

void PickUpWeapon::carryWeapon(bool onBack) {
    if (!fromSoldiersPlayer(kCarryWeapon) || !currentWeapon || !equipPosition) return;
    Transform* mount = onBack ? Back.get() : Hand.get();
    // Leaving before the toggle is written keeps it in step with where the weapon really hangs.
    if (!mount) return;
    backfronttoggle = onBack;
    equipPosition->setParent(mount, true);
    // In front the parent and the pose come from different objects: the weapon hangs under Hand
    // but is posed at Front. On the back, Back serves as both.
    Transform* at = onBack ? Back.get() : Front.get();
    if (at) equipPosition->setPositionAndRotation(at->position(), at->rotation());
    // Other clients need only the moved weapon. For the controlling player, onBack = true gives
    // layer weight 0, CAM1 on, CAM2 off and the weapon script disabled; false gives the reverse.
    if (!pickup::controlledHere(soldier())) return;
    pickup::setLayerWeight(animator.get(), names::anim::WeaponLayer, onBack ? 0.f : 1.f);
    pickup::setActive(CAM1.get(), onBack);
    pickup::setActive(CAM2.get(), !onBack);
    if (weaponScript) weaponScript->setEnabled(!onBack);
}

void PickUpWeapon::back() {
    if (!currentWeapon) return;
    // The toggle is false in the hand, so the first call asks for the back and, once that move has
    // run, the next asks for the front.
    place(!backfronttoggle);
}

void PickUpWeapon::backk() {
    if (!currentWeapon) return;
    place(true);
    pickup::setActive(snipB.get(), false);
}

void PickUpWeapon::front() {
    if (!currentWeapon) return;
    place(false);
    pickup::setActive(snipB.get(), true);
}

void PickUpWeapon::snipa() { pickup::setActive(snipB.get(), true); }

} // namespace kv
