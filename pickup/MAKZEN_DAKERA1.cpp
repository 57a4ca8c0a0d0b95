#include "pickup/MAKZEN_DAKERA1.h"

#include <algorithm>

#include "battle/names.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "pickup/AmmoPickUp.h"
#include "pickup/PickupCommon.h"

namespace kv {

void MAKZEN_DAKERA1::describe(Operations<MAKZEN_DAKERA1>&) {}

NetworkView* MAKZEN_DAKERA1::view() { return gameObject().getComponentInParent<NetworkView>(); }

bool MAKZEN_DAKERA1::decidesHere() {
    RoomClient& rc = RoomClient::of(world());
    if (Offline || !rc.inRoom()) return true;
    NetworkView* v = view();
    return v ? v->isMine() : rc.isMasterClient();
}

const std::vector<std::string_view>& MAKZEN_DAKERA1::crateOrder() {
    static const std::vector<std::string_view> order{"Ammo14.5", "Ammo106", "Ammo23", "Ammo12.5",
                                                     "AmmoRajema", "AmmoBv06", "AmmoKornet"};
    return order;
}

bool MAKZEN_DAKERA1::accepts(std::string_view tag) const {
    if (tag == "Ammo12.5") return _125;
    if (tag == "Ammo14.5") return _145;
    if (tag == "Ammo23") return _23;
    if (tag == "Ammo106") return _106;
    if (tag == "AmmoBv06") return _Bv06;
    if (tag == "AmmoRajema") return _Rajema;
    if (tag == "AmmoKornet") return _kornet;
    return false;
}

void MAKZEN_DAKERA1::awake() { names::readOffline(Offline); }

void MAKZEN_DAKERA1::start() {
    AmmoGO = 0;
    // The vehicle's view streams the stock too (it woke before this store, so it did not list it).
    if (NetworkView* v = view()) {
        bool listed = false;
        for (const Ref<Component>& c : v->observed) listed = listed || c.get() == this;
        if (!listed) v->observed.emplace_back(this);
    }
    if (AmmoPositionInsta) return;
    // The spot on this store's own vehicle first: with several vehicles in the map, the first
    // "AmmoStore" in the scene is usually someone else's.
    for (GameObject* spot : scene().findAllWithTag(names::tag::AmmoStore))
        if (spot->transform().isChildOf(transform().root())) {
            AmmoPositionInsta = &spot->transform();
            return;
        }
    if (GameObject* spot = findWithTag(names::tag::AmmoStore)) AmmoPositionInsta = &spot->transform();
}

void MAKZEN_DAKERA1::update() {
    if (Box) Box->setEnabled(AmmoGO < kFull);
}

void MAKZEN_DAKERA1::onTriggerEnter(Collider& other) {
    for (std::string_view tag : crateOrder()) {
        if (!other.compareTag(tag) || !accepts(tag)) continue;
        GameObject* crate = nullptr;
        if (auto* p = other.gameObject().getComponentInParent<AmmoPickUp>()) crate = &p->gameObject();
        else if (Rigidbody* rb = other.attachedRigidbody()) crate = &rb->gameObject();
        else crate = &other.gameObject();
        // Its other colliders arrive in the same step; the crate is already on its way out.
        if (crate->isDestroyed()) return;
        if (!decidesHere()) return;  // the owner's copy counts it; the stock comes in its stream
        if (const NetworkView* cv = crate->getComponent<NetworkView>();
            cv && std::find(toldMaster_.begin(), toldMaster_.end(), cv->viewId) != toldMaster_.end())
            return;
        takeIn(*crate);
        return;
    }
}

void MAKZEN_DAKERA1::takeIn(GameObject& crate) {
    Ammo = &crate;
    auto* pickup = crate.getComponent<AmmoPickUp>();
    AmmoButton = pickup ? pickup->PickButtonPrefab : nullptr;
    playerAnimator = pickup ? pickup->animator : nullptr;
    pickup::setLayerWeight(playerAnimator.get(), names::anim::CrateLayer, 0);
    AmmoGO += AmmoCount;
    delivered_ += AmmoCount;
    RoomClient& rc = RoomClient::of(world());
    const bool online = !Offline && rc.inRoom();
    // The button may sit in the interface, away from the crate.
    if (AmmoButton && !AmmoButton->transform().isChildOf(crate.transform())) scene().destroy(AmmoButton.get());
    if (!online) {
        scene().destroy(&crate);
        replace();
        return;
    }
    if (rc.isMasterClient()) {
        rc.destroy(&crate);
        replace();
        return;
    }
    // Only the master client removes a crate from the room and makes its successor.
    NetworkView* cv = crate.getComponent<NetworkView>();
    if (!cv) return;
    std::erase_if(toldMaster_, [&](int id) { return !rc.findView(id); });
    toldMaster_.push_back(cv->viewId);
    cv->rpc(names::net::CrateTakenIn, RpcTarget::MasterClient);
}

void MAKZEN_DAKERA1::takenInElsewhere(GameObject& crate) {
    Scene& scene = crate.scene();
    RoomClient& rc = RoomClient::of(scene.world());
    if (!rc.inRoom() || !rc.isMasterClient() || crate.isDestroyed()) return;
    for (MAKZEN_DAKERA1* store : scene.findObjectsOfType<MAKZEN_DAKERA1>()) {
        NetworkView* v = store->view();
        if (!v || v->ownerActor() != rc.currentSender()) continue;
        for (std::string_view tag : crateOrder())
            if (crate.compareTag(tag) && store->accepts(tag)) {
                rc.destroy(&crate);
                store->replace();
                return;
            }
    }
    Log::once(LogLevel::Warning, "MAKZEN_DAKERA1-forged",
              "\"CrateTakenIn\" for '" + crate.name() + "' came from a client that does not control a store for it; ignored");
}

void MAKZEN_DAKERA1::onSerialize(NetStream& stream, bool writing) {
    if (writing) {
        stream.send(Value(delivered_));
        stream.send(Value(AmmoGO));
        known_ = true;
        return;
    }
    const std::optional<int> total = stream.receive().as<int>();
    const std::optional<int> stock = stream.receive().as<int>();
    if (!total) return;
    if (!known_ && stock) {
        // Joined late: the crates so far are in the owner's stock or already in its guns.
        known_ = true;
        delivered_ = *total;
        AmmoGO = std::clamp(*stock, 0, std::max(*total, 0));
        return;
    }
    known_ = true;
    // What the owner counted since the last value reaches this copy's stock once.
    if (*total > delivered_) AmmoGO += *total - delivered_;
    delivered_ = *total;
}

void MAKZEN_DAKERA1::replace() {
    if (!AmmoPositionInsta) {
        Log::once(LogLevel::Warning, "MAKZEN_DAKERA1-no-spot",
                  "the ammunition store has no \"AmmoStore\" spot; no fresh crate is made");
        return;
    }
    const Vec3 pos = AmmoPositionInsta->position();
    const Quat rot = AmmoPositionInsta->rotation();
    if (Offline) {
        if (_AmmoPrefab) scene().instantiate(*_AmmoPrefab, pos, rot);
        return;
    }
    // The master makes it for the room: it stays when the master leaves.
    if (!AmmoPrefab.empty()) RoomClient::of(world()).instantiateRoomObject(AmmoPrefab, pos, rot);
}

void MAKZEN_DAKERA1::onTriggerExit(Collider& other) {
    if (Ammo && other.transform().isChildOf(Ammo->transform())) Ammo = nullptr;
}

} // namespace kv
