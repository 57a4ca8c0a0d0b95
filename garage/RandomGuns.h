#pragma once
// The mounted-weapon fitting of a battle vehicle, which carries several weapon objects and
// keeps one. `RandomGunsMitshi` keeps one of two at random; `RandomGunsToyota_2013` keeps the
// one named by the stored heavy weapon. Online the vehicle's owner makes the choice and sends
// it once, kept for players who join later, and every copy applies the owner's first message,
// so all clients show the same weapon.

#include <string>
#include <vector>

#include "battle/OwnerDraw.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class NetworkView;

class RandomGunsMitshi : public Component {
    KV_OPERATIONS(RandomGunsMitshi)
public:
    std::vector<Ref<GameObject>> WeaponsCar; // the two weapon variants
    Ref<NetworkView> pv;
    bool Offline = true;

    void start() override;
    // 1 keeps the first variant, 2 the second; any other value does nothing.
    void SpawnRandomEnemy(int i);

private:
    OwnerDraw draw_;
};

class RandomGunsToyota_2013 : public Component {
    KV_OPERATIONS(RandomGunsToyota_2013)
public:
    std::vector<Ref<GameObject>> WeaponsCar; // each named after its weapon
    Ref<NetworkView> pv;
    bool Offline = true;
    std::string Heavygun;
    bool stopDestroyingWeapons = false; // not read

    void start() override;
    // Keeps the weapon objects named `heavyGun` ("" stands for no stored weapon: the first
    // object's name); a name no object bears keeps them all.
    void KeepHeavyGun(std::string heavyGun);

private:
    OwnerDraw draw_;
};

} // namespace kv
