/*
 * Keeps one soldier at a time attached to a seat and in step across clients. The trigger callbacks
 * record this client's soldier; derived seats attach it with sit() and release it with stand(),
 * then finishLeaving(), while the network handlers do the matching attach and detach for copies of
 * other players' soldiers. References such as seated_ and soldier_ can turn null when their object
 * is removed, so plain flags remember what they held. update() compares the two each frame and
 * cleans up after a soldier that vanished.
 */
#include "vehicles/SoldierSeat.h"

#include <string>
#include <utility>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RigidbodySync.h"
#include "engine/net/client/RoomClient.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "pickup/PickupCommon.h"

namespace kv {

namespace {
constexpr const char* kSeatTaken = names::net::seatTaken;
constexpr const char* kSeatLeft = names::net::seatLeft;
} // namespace

void SoldierSeat::describe(Operations<SoldierSeat>& ops) {
    ops.network(kSeatTaken, &SoldierSeat::seatTaken);
    ops.network(kSeatLeft, &SoldierSeat::seatLeft);
    ops.message(names::msg::LetSeatedGo, &SoldierSeat::LetSeatedGo);
}

GameObject* SoldierSeat::localSoldier(Collider& other) {
    GameObject* s = pickup::soldierOf(other);
    return s && pickup::controlledHere(*s) ? s : nullptr;
}

const char* SoldierSeat::takenMessage() const { return kSeatTaken; }
const char* SoldierSeat::leftMessage() const { return kSeatLeft; }

bool SoldierSeat::controlledHere(const GameObject& soldier) const { return pickup::controlledHere(soldier); }

void SoldierSeat::toInterface(const char* message) {
    if (GameObject* ui = pickup::uiControll()) sendMessage(*ui, Name(message));
}

void SoldierSeat::onTriggerEnter(Collider& other) {
    GameObject* s = localSoldier(other);
    if (!s) return;
    // The seated soldier rides inside the volume; a second soldier of this client (there is
    // none in a battle) never replaces the seated one.
    if (occupied() && seated_.get() != s) return;
    // Coming back in cancels a remembered exit; otherwise finishLeaving() would forget a soldier
    // who is inside again.
    exitWhileSeated_ = false;
    soldier_ = s;
    visited_ = true;
    soldierEntered(*s);
}

void SoldierSeat::onTriggerExit(Collider& other) {
    GameObject* s = localSoldier(other);
    if (!s || s != soldier_.get()) return;
    // While seated the soldier stays: the volume moves with the vehicle and the soldier with it.
    if (occupied()) {
        // The exit is only noted here; finishLeaving() carries it out once the seat is empty.
        exitWhileSeated_ = true;
        return;
    }
    // Runs before soldier_ is cleared, so an override can still read it.
    soldierLeft(s);
    soldier_ = nullptr;
    visited_ = false;
}

void SoldierSeat::onDestroy() {
    // Removal of the vehicle removes what hangs under it; LetSeatedGo comes first when it dies.
    if (GameObject* s = seated_.get())
        if (s->transform().parent() && !s->isDestroyed()) s->transform().setParent(nullptr, true);
}

bool SoldierSeat::sit(GameObject& soldier, bool halveCapsule) {
    // Also protects the saved capsule. With a height of 1.8 halved to 0.9, a second pass would
    // save 0.9 as the original and stand() could not bring back 1.8.
    if (occupied()) return false;
    seated_ = &soldier;
    sat_ = true;
    // sat_ and ownSeated_ outlast the reference: if the soldier is removed, update() still knows
    // that someone sat here and whose soldier it was.
    ownSeated_ = true;
    if (auto* capsule = soldier.getComponent<CapsuleCollider>()) {
        savedHeight_ = capsule->height();
        // Saved although sit() leaves the centre alone, so a change made to it while seated is
        // undone too.
        savedCenter_ = capsule->center();
        capsuleSaved_ = true;
        if (halveCapsule) capsule->setHeight(savedHeight_ * 0.5f);
    }
    if (auto* rb = soldier.getComponent<Rigidbody>()) {
        rb->setKinematic(true);
        rb->setMass(kSeatedMass);
    }
    if (Transform* anchor = seatAnchor()) {
        soldier.transform().setParent(anchor, true);
        soldier.transform().setPositionAndRotation(anchor->position(), anchor->rotation());
    }
    if (Rigidbody* body = seatBody()) {
        // Added after the move to the anchor, so the joint starts from the seated pose.
        joint_ = soldier.addComponent<ConfigurableJoint>();
        joint_->setConnectedBody(body);
    }
    if (auto* sync = soldier.getComponent<RigidbodySync>()) sync->setEnabled(false);
    NetworkView* soldierView = soldier.getComponent<NetworkView>();
    // A soldier without a view passes null here, which leaves the views following nobody.
    follow(soldierView);
    NetworkView* seatView = getComponent<NetworkView>();
    if (seatView && soldierView && RoomClient::of(world()).inRoom())
        seatView->rpc(Name(takenMessage()), RpcTarget::Others, {Value(soldierView->viewId)});
    return true;
}

void SoldierSeat::stand(GameObject* exitPoint) {
    GameObject* soldier = seated_.get();
    // An empty seat ends the call here, so a repeated stand() neither moves anyone nor announces
    // anything.
    if (!soldier) return;
    if (auto* sync = soldier->getComponent<RigidbodySync>()) sync->setEnabled(true);
    Transform& t = soldier->transform();
    t.setParent(nullptr, true);
    // Without an exit point the soldier keeps its position and only its rotation is reset.
    t.setPositionAndRotation(exitPoint ? exitPoint->transform().position() : t.position(), Quat::identity());
    if (auto* rb = soldier->getComponent<Rigidbody>()) {
        rb->setKinematic(false);
        rb->setMass(kStandingMass);
        // Set after the body stops being kinematic, so the soldier starts on foot at rest.
        rb->setVelocity(Vec3{});
    }
    // Without the flag, a soldier whose capsule was never saved, such as one attached by
    // attachCopy(), could get the initial height of 0.
    if (auto* capsule = soldier->getComponent<CapsuleCollider>(); capsule && capsuleSaved_) {
        capsule->setHeight(savedHeight_);
        capsule->setCenter(savedCenter_);
    }
    capsuleSaved_ = false;
    if (ConfigurableJoint* j = joint_.get()) scene().destroy(j);
    joint_ = nullptr;
    seated_ = nullptr;
    sat_ = false;
    ownSeated_ = false;
    follow(nullptr);
    // Called after seated_ is cleared, so occupied() is already false inside the hook.
    seatEmptied();
    NetworkView* seatView = getComponent<NetworkView>();
    NetworkView* soldierView = soldier->getComponent<NetworkView>();
    if (seatView && soldierView && RoomClient::of(world()).inRoom())
        seatView->rpc(Name(leftMessage()), RpcTarget::Others, {Value(soldierView->viewId)});
}

void SoldierSeat::finishLeaving() {
    // Must come after stand(): while someone is still seated this returns and the noted exit stays
    // pending.
    if (!exitWhileSeated_ || occupied()) return;
    exitWhileSeated_ = false;
    soldierLeft(soldier_.get());
    soldier_ = nullptr;
    visited_ = false;
}

// Points the follower views and the seat's own view at one soldier's view; null ends the
// following. Null entries in the list are skipped.
void SoldierSeat::follow(NetworkView* soldierView) {
    for (NetworkView* v : followerViews())
        if (v) v->ownerFollows = soldierView;
    if (auto* own = getComponent<NetworkView>()) own->ownerFollows = soldierView;
}

GameObject* SoldierSeat::soldierOfView(int viewId, const char* op) {
    RoomClient& rc = RoomClient::of(world());
    NetworkView* v = rc.findView(viewId);
    // The view must exist, be on a Player object and belong to the sender. If actor 2 names a view
    // owned by actor 3, the result is null. Sender 0 is refused even when the owner is also 0.
    if (!v || !v->gameObject().compareTag(names::tag::Player) || rc.currentSender() == 0 ||
        v->ownerActor() != rc.currentSender()) {
        // The key holds the message name but not the seat, so seats share one warning per message.
        Log::once(LogLevel::Warning, std::string("seat-forged-") + op,
                  std::string("\"") + op + "\" for '" + gameObject().name() +
                      "' names a soldier its sender does not control; ignored");
        return nullptr;
    }
    return &v->gameObject();
}

void SoldierSeat::seatTaken(int soldierView) {
    GameObject* soldier = soldierOfView(soldierView, takenMessage());
    // This client's own soldier was already attached by sit().
    if (!soldier || controlledHere(*soldier)) return;
    if (occupied()) {
        if (seated_.get() == soldier) return;
        // The server's order settles two claims: the later one finds the seat taken.
        Log::once(LogLevel::Warning, "seat-taken-twice",
                  "\"seatTaken\" for '" + gameObject().name() + "' while another soldier sits there; ignored");
        return;
    }
    attachCopy(*soldier);
}

void SoldierSeat::seatLeft(int soldierView) {
    GameObject* soldier = soldierOfView(soldierView, leftMessage());
    // A message about a soldier who is not the one seated here, or after the seat has emptied,
    // changes nothing.
    if (!soldier || soldier != seated_.get() || controlledHere(*soldier)) return;
    detachCopy(*soldier);
    copyLeft();
}

// Unlike sit(), this leaves the capsule and mass alone and does not set ownSeated_, so update()
// treats a vanished copy as another player's soldier. The body's kinematic and synchronisation
// states are remembered for detachCopy().
void SoldierSeat::attachCopy(GameObject& soldier) {
    seated_ = &soldier;
    sat_ = true;
    auto* rb = soldier.getComponent<Rigidbody>();
    copyWasKinematic_ = rb && rb->isKinematic();
    if (rb) rb->setKinematic(true);
    auto* sync = soldier.getComponent<RigidbodySync>();
    copySyncWasOn_ = sync && sync->enabled();
    if (sync) sync->setEnabled(false);
    if (Transform* anchor = seatAnchor()) {
        soldier.transform().setParent(anchor, true);
        soldier.transform().setPositionAndRotation(anchor->position(), anchor->rotation());
    }
    if (Rigidbody* body = seatBody()) {
        joint_ = soldier.addComponent<ConfigurableJoint>();
        joint_->setConnectedBody(body);
    }
    follow(soldier.getComponent<NetworkView>());
    copyAttached(soldier);
}

void SoldierSeat::detachCopy(GameObject& soldier) {
    // The hook runs while the copy is still parented and joined to the seat.
    copyDetaching(soldier);
    soldier.transform().setParent(nullptr, true);
    // Puts back the remembered state rather than a fixed one, since a copy may have been kinematic
    // before it sat down.
    if (auto* rb = soldier.getComponent<Rigidbody>()) rb->setKinematic(copyWasKinematic_);
    if (auto* sync = soldier.getComponent<RigidbodySync>()) sync->setEnabled(copySyncWasOn_);
    if (ConfigurableJoint* j = joint_.get()) scene().destroy(j);
    joint_ = nullptr;
    seated_ = nullptr;
    sat_ = false;
    follow(nullptr);
    seatEmptied();
}

void SoldierSeat::update() {
    if (sat_ && !seated_.get()) {
        // The seated soldier went with its player (or died here): nobody sits here any more.
        const bool own = std::exchange(ownSeated_, false);
        sat_ = false;
        // The joint was a component of the removed soldier, so only the reference is dropped.
        joint_ = nullptr;
        capsuleSaved_ = false;
        follow(nullptr);
        if (own) forceLeave();
        else copyLeft();
        // Needed here because stand() returns early once seated_ is null and so never reaches its
        // own seatEmptied() call.
        seatEmptied();
    }
    // Checked after the seat, so for a soldier removed while seated forceLeave() runs first. If
    // that already reached finishLeaving() with a noted exit, visited_ is false and soldierLeft()
    // is not called twice.
    if (visited_ && !soldier_.get()) {
        // This client's soldier was removed in the volume: the volume forgets it.
        visited_ = false;
        exitWhileSeated_ = false;
        soldierLeft(nullptr);
    }
}

void SoldierSeat::onPlayerEnteredRoom(const NetPlayer& player) {
    // The newcomer missed the announcement; the others already have the soldier seated (a second
    // "seatTaken" for the same soldier changes nothing there).
    GameObject* s = seated_.get();
    // Only the client that controls the seated soldier repeats the announcement; receivers would
    // reject it from another sender.
    if (player.isLocal || !s || !controlledHere(*s)) return;
    NetworkView* seatView = getComponent<NetworkView>();
    NetworkView* soldierView = s->getComponent<NetworkView>();
    if (!seatView || !soldierView) return;
    seatView->rpc(kSeatTaken, RpcTarget::Others, {Value(soldierView->viewId)});
    // Sent after the seat message, so the joiner hears who sits here first.
    tellJoiner();
}

void SoldierSeat::LetSeatedGo() {
    GameObject* s = seated_.get();
    if (!s) return;
    // This client's soldier takes the full leave sequence; another player's copy is only detached
    // locally, with no announcement.
    if (controlledHere(*s)) forceLeave();
    else detachCopy(*s);
}

} // namespace kv
