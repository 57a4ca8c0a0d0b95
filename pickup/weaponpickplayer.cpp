/*
 * Runs picking and slot switching from the soldier's side. The trigger calls keep `Weapon` on one
 * weapon lying in range and create its item buttons. Pick() and switchWeapon() choose a place on
 * the controlling client, and send() passes the move on with the weapon's view id. The network
 * handlers then do the mounting through mount(), which accepts a move only from the soldier's
 * owner. weapon1 and weapon2 record which weapon belongs to which slot, whether it is in the hand
 * or on the back.
 */
#include "pickup/weaponpickplayer.h"

#include "battle/names.h"
#include "combat/Weapon.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/World.h"
#include "engine/input/OnScreenInput.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RigidbodySync.h"
#include "engine/net/client/RoomClient.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "pickup/HaveWeapon.h"
#include "pickup/PickupCommon.h"

namespace kv {

void weaponpickplayer::describe(Operations<weaponpickplayer>& ops) {
    ops.network(names::net::setparentWeapon1, &weaponpickplayer::setparentWeapon1);
    ops.network(names::net::setparentWeapon2, &weaponpickplayer::setparentWeapon2);
    ops.network(names::net::setparentplayerback1, &weaponpickplayer::setparentplayerback1);
    ops.network(names::net::setparentplayerback2, &weaponpickplayer::setparentplayerback2);
    ops.network(names::net::setparentnull, &weaponpickplayer::setparentnull);
}

namespace {
int childCount(const Ref<Transform>& t) { return t ? t->childCount() : 0; }
// Both slots use the same hand, so a child count alone cannot tell whose weapon is there;
// comparing the parent can.
bool sits(const Ref<GameObject>& w, const Ref<Transform>& mount) {
    return w && mount && w->transform().parent() == mount.get();
}
} // namespace

// Fills only the references left unset. The order matters: Shootspot is looked up under CAM1 and
// Content under Uicanves, so each parent has to be found first.
void weaponpickplayer::awake() {
    GameObject& soldier = gameObject();
    if (!animator) animator = pickup::animatorOf(soldier);
    if (auto* hw = soldier.getComponent<HaveWeapon>()) {
        if (!PlayerHand) PlayerHand = hw->Hand;
        if (!back_man_1) back_man_1 = hw->back_1;
        if (!back_man_2) back_man_2 = hw->back_2;
    }
    if (!CAM1)
        if (Transform* t = transform().childAtPath(pickup::kAimCameraPath)) CAM1 = &t->gameObject();
    if (!CAM2)
        if (Transform* t = transform().childAtPath(pickup::kThirdPersonCameraPath)) CAM2 = &t->gameObject();
    if (!Shootspot && CAM1 && CAM1->transform().childCount() > 0) Shootspot = CAM1->transform().getChild(0);
    if (!Uicanves)
        if (Transform* t = transform().childAtPath(pickup::kPickPanelPath)) Uicanves = &t->gameObject();
    if (!Content && Uicanves) Content = Uicanves->transform().childAtPath(pickup::kPanelContentPath);
}

bool weaponpickplayer::controlledHere() const { return pickup::controlledHere(gameObject()); }

void weaponpickplayer::update() {
    // Fullness is read from the mounts each frame, so it follows moves that arrive from other
    // clients as well.
    playerHandfull = childCount(PlayerHand) > 0;
    backbool1 = childCount(back_man_1) > 0;
    backbool2 = childCount(back_man_2) > 0;
    if (Uicanves && Content && Content->childCount() > 0) Uicanves->setActive(true);
    // Buttons pressed on this device must drive only the soldier controlled here, not the copies
    // of other players.
    if (!controlledHere()) return;
    if (OnScreenInput::getButtonDown(names::input::Pick)) Pick();
    if (OnScreenInput::getButtonDown(names::input::weapon1)) Switch_weapon1();
    if (OnScreenInput::getButtonDown(names::input::weapon2)) Switch_weapon2();
}

void weaponpickplayer::onTriggerEnter(Collider& other) {
    if (!controlledHere() || !other.compareTag(names::tag::PWeapon)) return;
    // The volume may belong to a child of the weapon, so the weapon is looked for upwards; without
    // a Weapon component the collider's own object is used.
    auto* script = other.gameObject().getComponentInParent<kv::Weapon>();
    GameObject* w = script ? &script->gameObject() : &other.gameObject();
    if (Weapon == w) {
        // A weapon with two volumes counts 1, then 2. Leaving one volume brings it back to 1 and
        // the weapon stays in range; leaving the second gives 0 and it is forgotten.
        ++contacts_; // another volume of the weapon already in range
        return;
    }
    // A carried weapon is not on offer, and with both slots recorded there is no place for
    // another.
    if (pickup::carrierOf(*w) || (weapon1 && weapon2)) return;
    // A newly met weapon replaces the one in range: the old buttons go and the count starts again
    // at 1.
    removeButtons();
    contacts_ = 1;
    Weapon = w;
    Weaponscript = script;
    PRV = w->getComponent<RigidbodySync>();
    Uicontroller = pickup::uiControll();
    // Without the component there are no kinds to read and so no buttons, but Pick() can still
    // take the weapon.
    if (!script) return;
    script->raycastStartSpot = Shootspot;
    M4 = script->Ammo_M4;
    M16 = script->AmmoM16;
    AKM = script->AmmoAKM;
    Pkt = script->AmmoPKT;
    Rpg = script->AmmoRPG;
    OUM = script->AmmoOUM;
    // Pairs each kind flag with its index in PickButtonPrefab. A weapon with two flags set gets
    // two buttons, which is why buttons_ is a list, while UiPickItems keeps just the last one.
    const std::pair<bool, int> kinds[] = {{M4, kButtonM4},   {M16, kButtonM16}, {AKM, kButtonAKM},
                                          {Pkt, kButtonPKT}, {Rpg, kButtonRPG}, {OUM, kButtonOUM}};
    for (auto [on, k] : kinds) {
        if (!on || !Content) continue;
        // The list may be shorter than the index or have an unset entry; either way that kind is
        // skipped and the others still get their buttons.
        const Template* t =
            k < static_cast<int>(PickButtonPrefab.size()) ? PickButtonPrefab[static_cast<std::size_t>(k)] : nullptr;
        if (!t) {
            Log::once(LogLevel::Warning, "weaponpickplayer-button-" + std::to_string(k),
                      "weaponpickplayer has no item button " + std::to_string(k) + "; none is shown");
            continue;
        }
        if (GameObject* b = scene().instantiate(*t, Vec3::zero(), Quat::identity(), Content.get())) {
            pickup::moveButtonInto(*b, *Content);
            buttons_.emplace_back(b);
            UiPickItems = b;
        }
    }
}

void weaponpickplayer::onTriggerExit(Collider& other) {
    if (!controlledHere() || !other.compareTag(names::tag::PWeapon) || !Weapon) return;
    auto* script = other.gameObject().getComponentInParent<kv::Weapon>();
    GameObject* w = script ? &script->gameObject() : &other.gameObject();
    if (w != Weapon.get()) return; // another weapon's volume
    if (--contacts_ > 0) return;
    removeButtons();
    CanDrop1 = false;
    // A weapon that has been picked up still needs its ray start, so it is cleared only when
    // nobody carries it. This must come before forgetInRange(), which drops both references used
    // here.
    if (Weaponscript && !pickup::carrierOf(*Weapon)) Weaponscript->raycastStartSpot = nullptr;
    forgetInRange();
    M4 = M16 = AKM = Pkt = Rpg = false;
}

void weaponpickplayer::removeButtons() {
    // Every button this weapon brought, not only the last one.
    for (auto& b : buttons_)
        if (b) scene().destroy(b.get());
    buttons_.clear();
    UiPickItems = nullptr;
}

// The slot records hold their own references to weapon, script and sync, so a weapon just picked
// is not lost here.
void weaponpickplayer::forgetInRange() {
    contacts_ = 0;
    Weapon = nullptr;
    Weaponscript = nullptr;
    PRV = nullptr;
}

// The two cameras take opposite states, so one call moves layer and view together.
void weaponpickplayer::aim(bool on) {
    pickup::setLayerWeight(animator.get(), names::anim::WeaponLayer, on ? 1.0f : 0.0f);
    pickup::setActive(CAM1.get(), on);
    pickup::setActive(CAM2.get(), !on);
}

void weaponpickplayer::Pick() {
    if (!Weapon || pickup::carrierOf(*Weapon)) return; // nothing lying in range
    // Counted again here, so the choice of slot does not rest on values from an earlier frame.
    playerHandfull = childCount(PlayerHand) > 0;
    backbool1 = childCount(back_man_1) > 0;
    backbool2 = childCount(back_man_2) > 0;
    // A record whose weapon no longer hangs on this soldier is free again.
    for (auto* rec : {&weapon1, &weapon2})
        if (*rec && pickup::carrierOf(**rec) != &gameObject()) *rec = nullptr;
    // With hand and back 1 free the weapon goes to the hand as weapon1. With exactly one of them
    // taken and back 2 free it goes to back 2 as weapon2; for example, a full hand and two empty
    // backs lead there.
    if (!playerHandfull && !backbool1) {
        if (weapon1) return;
        // The record is written before send(): a weapon without a view goes out as id 0, and
        // resolve() then answers with this record.
        weapon1 = Weapon;
        Weapon1script = Weaponscript;
        PRV1 = PRV;
        send(names::net::setparentWeapon1, *weapon1);
        if (Weapon1script) Weapon1script->setEnabled(true);
        aim(true);
    } else if ((!playerHandfull && backbool1 && !backbool2) || (playerHandfull && !backbool1 && !backbool2)) {
        // Back 2 can be empty while its weapon is in the hand. The record still reserves the
        // place, so the pick ends here.
        if (weapon2) return;
        weapon2 = Weapon;
        Weapon2script = Weaponscript;
        PRV2 = PRV;
        send(names::net::setparentplayerback2, *weapon2);
        // A weapon on the back stays off; the hand keeps what it holds.
        if (Weapon2script) Weapon2script->setEnabled(false);
        // With an empty hand, when only back 1 was full, aim and cameras stay as they are.
        if (playerHandfull) {
            aim(true);
            if (Weapon1script && sits(weapon1, PlayerHand)) Weapon1script->setEnabled(true);
        }
    } else {
        return; // every slot is taken
    }
    // After this `Weapon` is null, so the picked weapon's later trigger exits return early and do
    // not touch its ray start.
    removeButtons();
    forgetInRange();
}

void weaponpickplayer::Switch_weapon1() { switchWeapon(1); }
void weaponpickplayer::Switch_weapon2() { switchWeapon(2); }

// Slot binds references to one slot's members and to the other slot's weapon, so one path serves
// both buttons and writes go straight to the members.
void weaponpickplayer::switchWeapon(int slot) {
    struct Slot {
        Ref<GameObject>& weapon;
        Ref<kv::Weapon>& script;
        Ref<RigidbodySync>& sync;
        Ref<Transform>& back;
        bool& backFull;
        const char* toHand;
        const char* toBack;
        Ref<GameObject>& other;
        Ref<kv::Weapon>& otherScript;
    };
    Slot first{weapon1, Weapon1script, PRV1, back_man_1, backbool1, names::net::setparentWeapon1,
               names::net::setparentplayerback1, weapon2, Weapon2script};
    Slot second{weapon2, Weapon2script, PRV2, back_man_2, backbool2, names::net::setparentWeapon2,
                names::net::setparentplayerback2, weapon1, Weapon1script};
    Slot& s = slot == 1 ? first : second;
    playerHandfull = childCount(PlayerHand) > 0;
    s.backFull = childCount(s.back) > 0;
    // Drawing needs an empty hand. With weapon1 in the hand and weapon2 on back 2, the second
    // button does nothing, since the hand is full and back 2 is not empty; the first button must
    // put weapon1 away before.
    if (s.backFull && !playerHandfull && sits(s.weapon, s.back)) {
        send(s.toHand, *s.weapon);
        if (s.sync) s.sync->setEnabled(false);
        aim(true);
        if (s.script) s.script->setEnabled(true);
        if (s.other && s.otherScript) s.otherScript->setEnabled(false);
    } else if (!s.backFull && playerHandfull && sits(s.weapon, PlayerHand)) {
        send(s.toBack, *s.weapon);
        aim(false);
        if (s.script) s.script->setEnabled(false);
    }
}

void weaponpickplayer::send(const char* op, GameObject& weapon) {
    // Id 0 stands for a weapon without a view. With a view on the soldier the move goes to all
    // clients; without one the operation is invoked directly on this object.
    const NetworkView* wv = weapon.getComponent<NetworkView>();
    const int id = wv ? wv->viewId : 0;
    if (NetworkView* v = getComponent<NetworkView>()) {
        v->rpc(op, RpcTarget::All, {id});
        return;
    }
    const Value args[] = {id};
    invokeNetwork(gameObject(), op, args);
}

// Id 0 gives the known weapon. A known weapon whose id matches saves the search; otherwise the
// room's views are searched, and an id not found there gives null, which callers treat as no move.
GameObject* weaponpickplayer::resolve(int weaponView, const Ref<GameObject>& known) {
    if (weaponView == 0) return known.get();
    if (known)
        if (const auto* v = known->getComponent<NetworkView>(); v && v->viewId == weaponView) return known.get();
    NetworkView* v = RoomClient::of(world()).findView(weaponView);
    return v ? &v->gameObject() : nullptr;
}

bool weaponpickplayer::fromOwner() const {
    const NetworkView* v = getComponent<NetworkView>();
    // A soldier without a view gets its moves straight from send(), so there is no sender to
    // check.
    if (!v || v->senderIsOwner()) return true;
    Log::once(LogLevel::Warning, "weaponpickplayer-not-owner",
              "a weapon move for '" + gameObject().name() + "' came from a client that does not control it; ignored");
    return false;
}

// Every refusal comes before the first change, so a rejected move leaves weapon and record alone.
// A weapon already on this soldier passes the carrier check, which lets switching move it between
// hand and back.
GameObject* weaponpickplayer::mount(int weaponView, Ref<GameObject>& record, Transform* where) {
    if (!fromOwner() || !where) return nullptr;
    GameObject* w = resolve(weaponView, record);
    if (!w) return nullptr;
    if (GameObject* c = pickup::carrierOf(*w); c && c != &gameObject()) return nullptr; // another soldier's
    pickup::placeOnMount(*w, *where);
    if (auto* rb = w->getComponent<Rigidbody>()) rb->setKinematic(true);
    if (auto* box = pickup::solidBox(*w)) box->setEnabled(false);
    if (auto* sync = w->getComponent<RigidbodySync>()) sync->setEnabled(false);
    // The other clients' copies learn the record from the move.
    if (!record) record = w;
    return w;
}

// Each slot has a hand move and a back move that share one record, so the weapon keeps its slot
// wherever it hangs.
void weaponpickplayer::setparentWeapon1(int weaponView) { mount(weaponView, weapon1, PlayerHand.get()); }
void weaponpickplayer::setparentWeapon2(int weaponView) { mount(weaponView, weapon2, PlayerHand.get()); }
void weaponpickplayer::setparentplayerback1(int weaponView) { mount(weaponView, weapon1, back_man_1.get()); }
void weaponpickplayer::setparentplayerback2(int weaponView) { mount(weaponView, weapon2, back_man_2.get()); }

void weaponpickplayer::setparentnull(int weaponView) {
    if (!fromOwner()) return;
    GameObject* w = resolve(weaponView, Weapon);
    // Only a weapon hanging on this soldier can be dropped through it, so a repeated drop finds no
    // carrier and does nothing.
    if (!w || pickup::carrierOf(*w) != &gameObject()) return;
    w->transform().setParent(nullptr, true);
    if (auto* rb = w->getComponent<Rigidbody>()) rb->setKinematic(false);
    if (auto* box = pickup::solidBox(*w)) box->setEnabled(true);
    // Clearing the record frees the slot at once for onTriggerEnter(), which offers nothing while
    // both are set.
    if (weapon1 == w) weapon1 = nullptr;
    if (weapon2 == w) weapon2 = nullptr;
}

} // namespace kv
