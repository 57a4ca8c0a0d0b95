#pragma once
// A vehicle's ammunition store: a trigger volume on the vehicle that takes in the crates of the
// kinds it accepts, adds AmmoCount rounds per crate to its stock (the mounted guns draw from
// it), and puts a fresh crate at the vehicle's "AmmoStore" spot. Its volume is open only while
// the stock is below 100.
//
// A crate is counted once however many of its colliders arrive together. Online every client
// counts it on its own copy of the store and lets its copy of the crate go, and the master
// client alone removes the crate from the room and makes the one fresh crate.

#include <string>
#include <string_view>
#include <vector>

#include "combat/WeaponAmmoStore.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"

namespace kv {

class Animator;
class BoxCollider;
class Collider;
class GameObject;
class Transform;

class MAKZEN_DAKERA1 : public WeaponAmmoStore {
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

private:
    void takeIn(GameObject& crate);
    void replace();
};

} // namespace kv
