#pragma once
// A vehicle's ammunition store: a trigger volume on the vehicle that takes in the crates of the
// kinds it accepts, adds AmmoCount rounds per crate to its stock (the mounted guns draw from
// it), and puts a fresh crate at the vehicle's "AmmoStore" spot. Its volume is open only while
// the stock is below 100.
//
// A crate is counted once however many of its colliders arrive together. Online the store's
// owner (the client that controls its vehicle; the master client for a vehicle without a view)
// alone decides: it counts the crate and streams the rounds crates have brought, so every
// copy of the store holds the same stock; the master client removes the crate from the room
// and makes the one fresh crate (told by the owner, through the crate's view, when that is
// another client).

#include <string>
#include <string_view>
#include <vector>

#include "combat/WeaponAmmoStore.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "engine/net/client/NetworkView.h"

namespace kv {

class Animator;
class BoxCollider;
class Collider;
class GameObject;
class Transform;

class MAKZEN_DAKERA1 : public WeaponAmmoStore, public StreamObserver {
    KV_OPERATIONS(MAKZEN_DAKERA1)
public:
    // The stock at which the store closes.
    static constexpr int kFull = 100;

    // The store's own box collider; enabled while the stock is below 100.
    Ref<BoxCollider> Box;
    // The crate being taken in and its pick button.
    Ref<GameObject> Ammo;
    Ref<GameObject> AmmoButton;
    // The carrier's animator.
    Ref<Animator> playerAnimator;
    // Rounds one crate adds.
    int AmmoCount = 0;
    // The crate kinds this store accepts.
    bool _125 = false;
    bool _145 = false;
    bool _23 = false;
    bool _106 = false;
    bool _Bv06 = false;
    bool _Rajema = false;
    bool _kornet = false;
    // The networked crate template (online) and the local one (offline).
    std::string AmmoPrefab;
    const Template* _AmmoPrefab = nullptr;
    // Where the fresh crate goes: the object tagged "AmmoStore".
    Ref<Transform> AmmoPositionInsta;
    bool Offline = true;

    // The crate tags in the order the store tests them.
    static const std::vector<std::string_view>& crateOrder();
    // Whether this store accepts crates of that tag.
    bool accepts(std::string_view tag) const;

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    // On the master client, for a crate's "CrateTakenIn" (sent through the crate's view by the
    // owner of the store it went into): the crate leaves the room and that store's spot gets a
    // fresh one. The sender must control a store that takes crates of its kind.
    static void takenInElsewhere(GameObject& crate);
    // On the vehicle's view: the rounds crates have brought so far and the stock, from the owner.
    void onSerialize(NetStream& stream, bool writing) override;

private:
    NetworkView* view();
    // Whether this client counts crates: offline, or online the store's owner.
    bool decidesHere();
    void takeIn(GameObject& crate);
    void replace();
    // Rounds all crates have brought, room-wide (what the owner streams); the stock follows
    // its growth on the other clients.
    int delivered_ = 0;
    // This copy has streamed the stock, or read it once: a copy that does neither before its
    // first reading (a player who joined late) takes the owner's stock as it stands.
    bool known_ = false;
    // Crates told to the master client, not yet gone: each is counted once.
    std::vector<int> toldMaster_;
};

} // namespace kv
