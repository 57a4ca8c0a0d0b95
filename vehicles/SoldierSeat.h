#pragma once
// What every seat of a vehicle or gun shares: a trigger volume that notices the soldier this
// client controls, and the attach and detach of that soldier. Only that soldier counts: another
// soldier walking through the volume never takes, overwrites or clears the seated one, and while
// the seat is occupied its references, its joint and its per-frame check stay.
//
// Sitting down saves the soldier's capsule (height and centre) and standing up restores it
// exactly, whatever the soldier's posture was; a second sit-down does nothing. Online the
// soldier's owner announces the seat through the seat's own view ("seatTaken" / "seatLeft" with
// the soldier's view id) and every client then lets the vehicle's or gun's views follow that
// soldier's owner, so whoever sits drives or fires on every screen; the other clients attach
// their copy of the soldier to the seat so it rides along. A seat message naming a soldier the
// sender does not control is dropped. A player who joins later is told again who sits here.
// Whichever way the seat empties on a client (the soldier stands up, its copy is told to, or
// the soldier is removed with its player), that client's seat notices it (`seatEmptied`).

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"
#include "engine/net/client/RoomCallbacks.h"

namespace kv {

class Animator;
class BoxCollider;
class CapsuleCollider;
class ConfigurableJoint;
class GameObject;
class Health1;
class HaveWeapon;
class NetworkView;
class Rigidbody;
class RigidbodySync;
class ThirdPersonUserControl;
class Transform;

class SoldierSeat : public Component, public RoomCallbacks {
    KV_OPERATIONS(SoldierSeat)
public:
    // Mass of a seated soldier's body and of one on foot again.
    static constexpr float kSeatedMass = 1.0f;
    static constexpr float kStandingMass = 15.0f;

    // The soldier the seat copied when it entered the volume, or sits in it.
    Ref<GameObject> occupantOrVisitor() const { return soldier_; }
    // A soldier sits here (on this client's view of the seat).
    bool occupied() const { return seated_.get() != nullptr; }
    GameObject* seatedSoldier() const { return seated_.get(); }
    // The joint that ties the seated soldier to the vehicle (none when no one sits).
    ConfigurableJoint* joint() const { return joint_.get(); }

    // Network messages through the seat's view (int: the soldier's view id).
    void seatTaken(int soldierView);
    void seatLeft(int soldierView);
    // Named message from the vehicle's health before the vehicle is removed: the seated soldier
    // stands up first, so it is not removed with the vehicle.
    void LetSeatedGo();
    void onPlayerEnteredRoom(const NetPlayer& player) override;

    // Notices a seated soldier that was removed without standing up (its player left the room,
    // or it died in the seat): on its own client the seat is left as by the button.
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onDestroy() override;

protected:
    // The soldier entered or left the volume (only the one this client controls); null when it
    // was removed there (it died), seated or not.
    virtual void soldierEntered(GameObject& soldier) = 0;
    virtual void soldierLeft(GameObject* soldier) = 0;
    // Stands the seated soldier up through the seat's own leave sequence. Also run when this
    // client's seated soldier was removed: the same sequence, with no soldier left to stand up,
    // gives the cameras, controls and interface back.
    virtual void forceLeave() = 0;
    // The views that act for whoever sits here (the vehicle, the gun and its turret parts).
    virtual std::vector<NetworkView*> followerViews() = 0;
    // Another client's soldier stood up from this seat (after its copy was detached here).
    virtual void copyLeft() {}
    // The seat emptied on this client, whichever way (after the soldier is off it).
    virtual void seatEmptied() {}
    // A player joined and was just told who sits here: what else the seated soldier's client
    // must tell it now that the joiner knows who controls the vehicle's views.
    virtual void tellJoiner() {}
    // Where the soldier sits (its `Car` anchor) and the body it is joined to.
    virtual Transform* seatAnchor() const = 0;
    virtual Rigidbody* seatBody() const = 0;

    // Attaches `soldier` to the anchor: capsule saved (height halved when `halveCapsule`),
    // kinematic with the seated mass, a child of the anchor at its pose, joined to the seat's
    // body, its body synchronisation off. Announces the seat online. False when someone sits
    // here already.
    bool sit(GameObject& soldier, bool halveCapsule);
    // Detaches the seated soldier at `exitPoint` (or where it is), upright, capsule restored,
    // not kinematic with the standing mass, joint removed, synchronisation on.
    void stand(GameObject* exitPoint);
    // At the end of a leave: a soldier that rode out of the volume while seated (the volume saw
    // it go) now leaves the volume as well.
    void finishLeaving();

    // The soldier this client controls behind a contact, or null.
    static GameObject* localSoldier(Collider& other);
    // Offline, or online when `soldier`'s view belongs to this client.
    bool controlledHere(const GameObject& soldier) const;
    // Sends a named message to the object tagged "UiControll", when there is one.
    static void toInterface(const char* message);
    // The network messages that announce the seat ("seatTaken" / "seatLeft" unless a seat
    // speaks its own), and what a client does to its copy of another player's soldier when it
    // arrives or leaves (after the attach, before the detach).
    virtual const char* takenMessage() const;
    virtual const char* leftMessage() const;
    virtual void copyAttached(GameObject&) {}
    virtual void copyDetaching(GameObject&) {}

    Ref<GameObject> soldier_; // the one inside the volume (this client's own)
    bool visited_ = false;    // soldier_ was set (it may vanish with its soldier)

private:
    void follow(NetworkView* soldierView);
    void attachCopy(GameObject& soldier);
    void detachCopy(GameObject& soldier);
    GameObject* soldierOfView(int viewId, const char* op);

    Ref<GameObject> seated_;
    bool sat_ = false; // someone sat here at the last look (seated_ may vanish with its soldier)
    bool ownSeated_ = false; // the one sitting here is this client's soldier
    Ref<ConfigurableJoint> joint_;
    float savedHeight_ = 0;
    Vec3 savedCenter_{};
    bool capsuleSaved_ = false;
    bool exitWhileSeated_ = false;
    // A copy of another player's soldier riding here: what its body was before.
    bool copyWasKinematic_ = false;
    bool copySyncWasOn_ = false;
};

} // namespace kv
