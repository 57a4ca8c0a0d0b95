/*
 * Ties a view to its world's RoomClient and works out which actor controls it. A view registers on
 * awake or reuse and unregisters on destruction or pooling, with registered_ keeping the two in
 * balance. Ownership is computed afresh on each call from the follow links, the parent chain and
 * the creator, so isMine and senderIsOwner track seat, carrier and master changes without being
 * told.
 */
#include "engine/net/client/NetworkView.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/net/client/RoomClient.h"

namespace kv {

void NetworkView::awake() {
    // A list filled beforehand is kept as it is, so its order and choice of components win over
    // discovery.
    if (observed.empty())
        for (auto& c : gameObject().components())
            if (dynamic_cast<StreamObserver*>(c.get())) observed.emplace_back(c.get());
    RoomClient::of(world()).registerView(*this);
    registered_ = true;
}

void NetworkView::onDestroy() {
    // The flag makes a second call harmless: a pooled copy destroyed later has already
    // unregistered.
    if (registered_) RoomClient::of(world()).unregisterView(*this);
    registered_ = false;
}

void NetworkView::onPooled() {
    // Unregisters while the view still has its ids; the resets below would otherwise wipe them
    // first.
    onDestroy();
    viewId = 0;
    creatorActor = 0;
    roomObject = false;
    templateName.clear();
    instantiationData.clear();
    ownerFollows = nullptr;
}

void NetworkView::onReuse() {
    RoomClient::of(world()).registerView(*this);
    registered_ = true;
}

int NetworkView::ownerActor() const {
    // A short chain at most (a gun that follows its gunner); a loop ends at the hop limit.
    const NetworkView* v = this;
    for (int hop = 0; hop < 4 && v->ownerFollows; ++hop) v = v->ownerFollows.get();
    // The search starts at the view the chain ended on. A weapon created by actor 2 under a
    // soldier created by actor 3 yields 3.
    if (v->ownerFollowsCarrier)
        for (const Transform* t = v->transform().parent(); t; t = t->parent())
            for (NetworkView* carrier : t->gameObject().getComponents<NetworkView>())
                if (carrier != v) return carrier->ownerActor();
    // A room object created by actor 2 falls through to the master client.
    if (v->creatorActor != 0 && !v->roomObject) return v->creatorActor;
    return RoomClient::of(world()).masterActor();
}

bool NetworkView::isMine() const {
    RoomClient& c = RoomClient::of(world());
    if (!c.inRoom()) return true;
    return ownerActor() == c.localActor();
}

void NetworkView::rpc(Name method, RpcTarget target, std::vector<Value> args) {
    RoomClient::of(world()).rpc(*this, method, target, std::move(args));
}

bool NetworkView::ownerIsBorrowed() const {
    if (ownerFollows) return true;
    if (!ownerFollowsCarrier) return false;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        for (NetworkView* carrier : t->gameObject().getComponents<NetworkView>())
            if (carrier != this) return true;
    return false;
}

bool NetworkView::senderIsOwner() const {
    RoomClient& c = RoomClient::of(world());
    if (!c.inRoom()) return true;
    int s = c.currentSender();
    if (s == 0) return true; // a direct local call, not a network message
    return s == ownerActor();
}

} // namespace kv
