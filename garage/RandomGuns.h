#pragma once
// The mounted-weapon fitting of a battle vehicle, which carries several weapon objects and
// keeps one. `RandomGunsMitshi` keeps one of two at random; `RandomGunsToyota_2013` keeps the
// one named by the stored heavy weapon. Both follow the variant rule every vehicle shares
// online: the owner decides and sends once (kept for later joiners), every copy applies the
// owner's first message, so all clients show the owner's weapon.

#include <functional>
#include <string>
#include <vector>

#include "ai/VariantChooser.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class NetworkView;

class RandomGunsMitshi : public VariantChooser {
    KV_OPERATIONS(RandomGunsMitshi)
public:
    std::vector<Ref<GameObject>> WeaponsCar; // the two weapon variants
    Ref<NetworkView> pv;

    void start() override;
    // 1 keeps the first variant, 2 the second; any other value does nothing.
    void SpawnRandomEnemy(int i) { receive(i); }

protected:
    void apply(int i) override;
};

class RandomGunsToyota_2013 : public VariantChooser {
    KV_OPERATIONS(RandomGunsToyota_2013)
public:
    std::vector<Ref<GameObject>> WeaponsCar; // each named after its weapon
    Ref<NetworkView> pv;
    std::string Heavygun;
    bool stopDestroyingWeapons = false; // not read
    // Told the weapon object kept, once the owner's choice is applied on this copy.
    std::function<void(GameObject& kept)> onKept;

    // What the owner sends: 1 to 8 for the weapons of the "HeavyGun" list, kNoStoredWeapon
    // for no stored weapon (the first object is kept), 0 for a name the list lacks.
    static constexpr int kNoStoredWeapon = 9;

    void start() override;
    void SpawnRandomEnemy(int i) { receive(i); }

protected:
    void apply(int i) override;

private:
    void keep(const std::string& name);
};

} // namespace kv
