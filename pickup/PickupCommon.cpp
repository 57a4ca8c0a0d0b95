/*
 * Small stateless helpers for pickups: they find the soldier behind a collider or a network
 * sender, choose between sending an operation and running it directly, and move items and buttons
 * in the object tree. Who holds an item is not stored but read from its parents, so mounting an
 * item is what marks it as carried. Many lookups answer null, and the setters for activity, layer
 * weight and look angle accept it.
 */
#include "pickup/PickupCommon.h"

#include "battle/names.h"
#include "combat/Rotationzpu.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/ui/RectTransform.h"

namespace kv::pickup {

GameObject* soldierOf(Collider& other) {
    GameObject& o = other.gameObject();
    return o.compareTag(names::tag::Player) ? &o : nullptr;
}

bool controlledHere(const GameObject& soldier) {
    const NetworkView* v = soldier.getComponent<NetworkView>();
    return !v || v->isMine();
}

bool deliveringNetworkMessage(Scene& scene) {
    RoomClient& rc = RoomClient::of(scene.world());
    return rc.inRoom() && rc.currentSender() != 0;
}

// Matches the sender's actor number against the owners of the views on "Player" objects; soldiers
// without a view are passed over.
GameObject* soldierOfSender(Scene& scene) {
    RoomClient& rc = RoomClient::of(scene.world());
    if (!rc.inRoom() || rc.currentSender() == 0) return nullptr;
    for (GameObject* o : scene.findAllWithTag(names::tag::Player)) {
        const NetworkView* v = o->getComponent<NetworkView>();
        if (v && v->ownerActor() == rc.currentSender()) return o;
    }
    return nullptr;
}

GameObject* actingSoldier(Scene& scene, GameObject* local) {
    // A sender without a soldier gives null, not `local`, so another player's message cannot act
    // for the soldier standing at the item here.
    return deliveringNetworkMessage(scene) ? soldierOfSender(scene) : local;
}

bool sendToAll(NetworkView* view, bool offline, const char* op) {
    // False means nothing was sent and the caller must do the work itself; after true it must not,
    // or the operation would run twice here.
    if (offline || !view) return false;
    view->rpc(op, RpcTarget::All);
    return true;
}

bool sendTake(NetworkView* view, bool offline, const char* op) {
    if (offline || !view) return false;
    // Going through the server puts the sender's own take in the same order as everyone else's,
    // which settles who was first.
    view->rpc(op, RpcTarget::AllViaServer);
    return true;
}

bool winsContest(const GameObject&, const GameObject&, double, Scene&) {
    // Takes run on every client in the server's order, the taker's own included: the first
    // holds everywhere, however slow a link is.
    return false;
}

// Unscaled time keeps running evenly when the game's time scale changes.
double now(Scene& scene) { return scene.world().time().unscaledTime; }

GameObject* carrierOf(const GameObject& item) {
    // The search starts at the parent, so the item's own tag does not count, and it ends at the
    // nearest "Player" above.
    for (Transform* t = item.transform().parent(); t; t = t->parent())
        if (t->gameObject().compareTag(names::tag::Player)) return &t->gameObject();
    return nullptr;
}

void placeOnMount(GameObject& item, Transform& mount) {
    item.transform().setParent(&mount, true);
    item.transform().setPosition(mount.position());
    // The half turn is relative to the mount: on a mount facing 90 degrees about the vertical, the
    // item faces 270.
    item.transform().setLocalRotation(mountRotation());
}

void moveButtonInto(GameObject& button, Transform& parent) {
    Transform& t = button.transform();
    t.setParent(&parent, false);
    t.setLocalPosition(Vec3::zero());
    t.setLocalScale(Vec3::one());
    t.setLocalRotation(Quat::identity());
    if (auto* rt = button.getComponent<RectTransform>()) rt->setAnchoredPosition(Vec2{});
}

BoxCollider* solidBox(GameObject& item) {
    // Returns the first non-trigger box. While a held weapon's box is switched to a trigger this
    // no longer finds it, so callers keep the pointer for switching it back.
    for (BoxCollider* b : item.getComponents<BoxCollider>())
        if (!b->isTrigger()) return b;
    return nullptr;
}

GameObject* uiControll() { return findWithTag(names::tag::UiControll); }

Transform* uiSlot(std::string_view path) {
    GameObject* ui = uiControll();
    return ui ? ui->transform().childAtPath(path) : nullptr;
}

Animator* animatorOf(GameObject& soldier) {
    if (auto* a = soldier.getComponent<Animator>()) return a;
    return soldier.getComponentInChildren<Animator>(true);
}

void setLayerWeight(Animator* animator, int layer, float weight) {
    if (animator) animator->setLayerWeight(layer, weight);
}

void setActive(GameObject* obj, bool on) {
    if (obj) obj->setActive(on);
}

// The soldier's look (`Rotationzpu`) pitches the camera it sits on or one below it.
float lookAngle(GameObject* camera) {
    if (!camera) return 0;
    auto* look = camera->getComponentInChildren<Rotationzpu>(true);
    // A result of 0 can mean a level look or no look component at all.
    return look ? look->_rotationX : 0;
}

void setLookAngle(GameObject* camera, float degrees) {
    if (!camera) return;
    if (auto* look = camera->getComponentInChildren<Rotationzpu>(true)) look->_rotationX = degrees;
}

} // namespace kv::pickup
