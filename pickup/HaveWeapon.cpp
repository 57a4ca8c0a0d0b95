#include "pickup/HaveWeapon.h"

#include "battle/names.h"
#include "combat/Rnder_weapon.h"
#include "combat/Weapon.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/OnScreenInput.h"
#include "engine/net/client/NetworkView.h"
#include "engine/core/World.h"
#include "engine/net/client/RigidbodySync.h"
#include "engine/net/client/RoomClient.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "pickup/AmmoPickUp.h"
#include "pickup/PickUpWeapon.h"
#include "pickup/PickupCommon.h"
#include "pickup/weaponPick.h"

namespace kv {

void HaveWeapon::describe(Operations<HaveWeapon>& ops) {
    ops.message(names::msg::Ammo_weapon1, &HaveWeapon::Ammo_weapon1);
    ops.message(names::msg::Ammo_weapon2, &HaveWeapon::Ammo_weapon2);
    ops.network(names::net::back1, &HaveWeapon::back1);
    ops.network(names::net::back2, &HaveWeapon::back2);
    ops.network(names::net::front1, &HaveWeapon::front1);
    ops.network(names::net::front2, &HaveWeapon::front2);
    ops.network(names::net::Carrying, &HaveWeapon::Carrying);
}

namespace {
bool hasChild(const Ref<Transform>& t) { return t && t->childCount() > 0; }
GameObject* firstChild(const Ref<Transform>& t) { return hasChild(t) ? &t->getChild(0)->gameObject() : nullptr; }
} // namespace

void HaveWeapon::awake() {
    names::readOffline(Offline);
    if (!pv) pv = getComponent<NetworkView>();
    if (!animator) animator = pickup::animatorOf(gameObject());
    if (!CAM1)
        if (Transform* t = transform().childAtPath(pickup::kAimCameraPath)) CAM1 = &t->gameObject();
    if (!CAM2)
        if (Transform* t = transform().childAtPath(pickup::kThirdPersonCameraPath)) CAM2 = &t->gameObject();
}

bool HaveWeapon::controlledHere() const { return pickup::controlledHere(gameObject()); }

void HaveWeapon::refreshFlags() {
    I_Have_back1 = hasChild(back_1);
    I_Have_back2 = hasChild(back_2);
    I_Have_Weapon = hasChild(Hand) || hasChild(Hand_Heavyweapon);
}

void HaveWeapon::update() {
    if (!Ammo) I_Have_Ammo = false;
    refreshFlags();
    if (controlledHere()) {
        if (hasChild(Hand) || hasChild(back_1)) weapon1();
        if (hasChild(Hand) || hasChild(back_2)) weapon2();
    }
    if (Weapon) {
        weapon_1 = Weapon->getComponent<kv::Weapon>();
        pickUpHave1 = Weapon->getComponentInChildren<weaponPick>(true);
        if (!Offline) PRV1 = Weapon->getComponent<RigidbodySync>();
    }
    if (Weapon2) {
        weapon_2 = Weapon2->getComponent<kv::Weapon>();
        pickUpHave2 = Weapon2->getComponentInChildren<weaponPick>(true);
        if (!Offline) PRV2 = Weapon2->getComponent<RigidbodySync>();
    }
    // A record whose weapon no longer hangs on this soldier's mounts is stale (dropped,
    // taken apart with a removed object); a carried weapon keeps its record wherever it sits.
    auto onMyMounts = [&](const Ref<GameObject>& w) {
        Transform* p = w ? w->transform().parent() : nullptr;
        return p && (p == Hand.get() || p == Hand_Heavyweapon.get() || p == back_1.get() || p == back_2.get());
    };
    if (!I_Have_Weapon) {
        if (!I_Have_back1 && !onMyMounts(Weapon)) {
            Weapon = nullptr;
            PRV1 = nullptr;
            weapon_1 = nullptr;
            pickUpHave1 = nullptr;
        }
        if (!I_Have_back2 && !onMyMounts(Weapon2)) {
            Weapon2 = nullptr;
            weapon_2 = nullptr;
            pickUpHave2 = nullptr;
            if (!Offline) PRV2 = nullptr;
        }
    }
}

void HaveWeapon::weapon1() {
    if (!OnScreenInput::getButtonDown(names::input::Weapon1)) return;
    if (I_Have_Weapon && !I_Have_back1) holster(1);
    else if (!I_Have_Weapon && I_Have_back1) draw(1);
}

void HaveWeapon::weapon2() {
    if (!OnScreenInput::getButtonDown(names::input::Weapon2)) return;
    // Back slot 2 takes the hand weapon only once back slot 1 is full.
    if (I_Have_Weapon && !I_Have_back2 && I_Have_back1) holster(2);
    else if (!I_Have_Weapon && I_Have_back2) draw(2);
}

void HaveWeapon::Ammo_weapon1() {
    if (!controlledHere()) return;
    if (I_Have_Weapon && !I_Have_back1) holster(1);
}

void HaveWeapon::Ammo_weapon2() {
    if (!controlledHere()) return;
    if (I_Have_Weapon && !I_Have_back2 && I_Have_back1) holster(2);
}

// The weapon that moves is the one the mount holds, whichever record it is in, so a weapon
// on the back is never left switched on (and one drawn is never left off).
void HaveWeapon::holster(int slot) {
    GameObject* moving = firstChild(Hand);
    if (!moving || !(slot == 1 ? back_1 : back_2)) return;
    if (slot == 1) move(names::net::back1, &HaveWeapon::back1, moving);
    else move(names::net::back2, &HaveWeapon::back2, moving);
    pickup::setLayerWeight(animator.get(), names::anim::WeaponLayer, 0);
    pickup::setActive(CAM1.get(), false);
    pickup::setActive(CAM2.get(), true);
    if (auto* w = moving->getComponent<kv::Weapon>()) w->setEnabled(false);
}

void HaveWeapon::draw(int slot) {
    GameObject* moving = firstChild(slot == 1 ? back_1 : back_2);
    if (!moving || !Hand) return;
    if (slot == 1) move(names::net::front1, &HaveWeapon::front1, moving);
    else move(names::net::front2, &HaveWeapon::front2, moving);
    pickup::setLayerWeight(animator.get(), names::anim::WeaponLayer, 1);
    pickup::setActive(CAM1.get(), true);
    pickup::setActive(CAM2.get(), false);
    if (auto* w = moving->getComponent<kv::Weapon>()) w->setEnabled(true);
}

void HaveWeapon::move(const char* op, void (HaveWeapon::*fn)(), GameObject* moving) {
    if (Offline || !pv) {
        (this->*fn)();
        return;
    }
    // A carried weapon moves with the soldier; its own body stream would pull it away.
    if (auto* sync = moving->getComponent<RigidbodySync>()) sync->setEnabled(false);
    pv->rpc(op, RpcTarget::All);
}

bool HaveWeapon::fromOwner() const {
    if (!pv || pv->senderIsOwner()) return true;
    Log::once(LogLevel::Warning, "HaveWeapon-not-owner",
              "a carried-weapon move for '" + gameObject().name() +
                  "' came from a client that does not control it; ignored");
    return false;
}

void HaveWeapon::moveFirstChild(Transform* from, Transform* to) {
    if (!from || !to || from->childCount() == 0) return;
    pickup::placeOnMount(from->getChild(0)->gameObject(), *to);
}

void HaveWeapon::back1() {
    if (fromOwner()) moveFirstChild(Hand.get(), back_1.get());
}
void HaveWeapon::back2() {
    if (fromOwner()) moveFirstChild(Hand.get(), back_2.get());
}
void HaveWeapon::front1() {
    if (fromOwner()) moveFirstChild(back_1.get(), Hand.get());
}
void HaveWeapon::front2() {
    if (fromOwner()) moveFirstChild(back_2.get(), Hand.get());
}

void HaveWeapon::letGoOfCarriedWeapons() {
    // Copies first: a drop forgets the record it came from.
    Ref<weaponPick> held[2] = {pickUpHave1, pickUpHave2};
    for (auto& p : held)
        if (p && p->pick) p->Pick();
}

void HaveWeapon::forgetWeapon(const GameObject& item) {
    if (Weapon == &item) {
        Weapon = nullptr;
        weapon_1 = nullptr;
        pickUpHave1 = nullptr;
        PRV1 = nullptr;
    }
    if (Weapon2 == &item) {
        Weapon2 = nullptr;
        weapon_2 = nullptr;
        pickUpHave2 = nullptr;
        PRV2 = nullptr;
    }
}

bool HaveWeapon::recordWeapon(GameObject& item, bool preferSecond) {
    if (Weapon == &item || Weapon2 == &item) return true;
    Ref<GameObject>& first = preferSecond ? Weapon2 : Weapon;
    Ref<GameObject>& other = preferSecond ? Weapon : Weapon2;
    if (!first) first = &item;
    else if (!other) other = &item;
    else return false;
    return true;
}

// ---- a player who joins late ------------------------------------------------------------------

void HaveWeapon::onPlayerEnteredRoom(const NetPlayer& player) {
    if (Offline || !pv || player.isLocal || !controlledHere()) return;
    auto idOf = [](const GameObject* item) {
        const NetworkView* v = item ? item->getComponent<NetworkView>() : nullptr;
        return v ? v->viewId : 0;
    };
    const auto* look = getComponent<PickUpWeapon>();
    GameObject* grabbed = look ? look->currentWeapon.get() : nullptr;
    GameObject* carried[] = {firstChild(Hand), firstChild(back_1), firstChild(back_2), grabbed, firstChild(Hand_Heavyweapon)};
    pv->rpc(names::net::Carrying, RpcTarget::Others,
            {Value(idOf(carried[0])), Value(idOf(carried[1])), Value(idOf(carried[2])),
             Value(idOf(I_Have_Ammo ? Ammo.get() : nullptr)), Value(idOf(grabbed)), Value(look && look->backfronttoggle),
             Value(idOf(carried[4]))});
    // The joiner has them on this soldier now, so it takes this client's word for their rounds.
    for (GameObject* item : carried) {
        if (!item) continue;
        if (auto* w = item->getComponent<kv::Weapon>()) w->tellRounds();
        if (auto* r = item->getComponent<Rnder_weapon>()) r->tellJoiner();
    }
}

void HaveWeapon::takeOnto(GameObject& item, Transform& mount) {
    if (item.transform().parent() == &mount) return;  // this copy has it there already
    if (pickup::carrierOf(item)) return;               // held by someone else here: not ours to move
    auto* pick = item.getComponentInChildren<weaponPick>(true);
    if (pick && &mount != Hand_Heavyweapon.get()) {
        // Its own take, run as this soldier's (the message is from its owner): to the hand or
        // back slot 2, and from the hand on to back slot 1.
        if (&mount == back_2.get()) return pick->setparentweapon2();
        pick->setparent();
        if (&mount == back_1.get()) moveFirstChild(Hand.get(), back_1.get());
        return;
    }
    // A weapon without its own pickup (taken by kind at the soldier), or one on the heavy-weapon
    // mount (no pickup hangs anything there): hung up as it was.
    pickup::placeOnMount(item, mount);
    if (auto* rb = item.getComponent<Rigidbody>()) rb->setKinematic(true);
    if (auto* box = pickup::solidBox(item)) box->setEnabled(false);
    if (auto* sync = item.getComponent<RigidbodySync>()) sync->setEnabled(false);
    if (&mount != Hand_Heavyweapon.get()) recordWeapon(item, &mount == back_2.get());
}

void HaveWeapon::Carrying(int hand, int back1View, int back2View, int crate, int grabbed, bool grabbedOnBack, int heavy) {
    if (!fromOwner()) return;
    RoomClient& rc = RoomClient::of(world());
    auto item = [&](int id) -> GameObject* {
        NetworkView* v = id > 0 ? rc.findView(id) : nullptr;
        return v && !v->gameObject().isDestroyed() ? &v->gameObject() : nullptr;
    };
    // Back slot 1 first: its weapon passes through the hand.
    if (GameObject* w = item(back1View); w && back_1 && !hasChild(Hand)) takeOnto(*w, *back_1);
    if (GameObject* w = item(hand); w && Hand) takeOnto(*w, *Hand);
    if (GameObject* w = item(back2View); w && back_2) takeOnto(*w, *back_2);
    if (GameObject* w = item(heavy); w && Hand_Heavyweapon) takeOnto(*w, *Hand_Heavyweapon);
    if (GameObject* c = item(crate))
        if (auto* carry = c->getComponentInChildren<AmmoPickUp>(true); carry && !pickup::carrierOf(*c)) carry->pickkk();
    if (auto* look = getComponent<PickUpWeapon>(); look && !look->currentWeapon && grabbed > 0) {
        look->grabWeapon(grabbed);
        if (look->currentWeapon && grabbedOnBack) look->carryWeapon(true);
    }
}

} // namespace kv
