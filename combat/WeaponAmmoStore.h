#pragma once
// The stock of rounds that mounted guns draw from: the vehicle's ammunition store derives from
// this, so a weapon can take rounds from it without knowing the store's other duties.

#include "engine/core/Component.h"

namespace kv {

class WeaponAmmoStore : public Component {
public:
    // Rounds in stock. Weapons take at most what is here, so it never goes below 0.
    int AmmoGO = 0;

    // Takes up to `wanted` rounds (none for a non-positive request) and returns how many.
    int take(int wanted);
};

} // namespace kv
