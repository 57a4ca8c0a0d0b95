#pragma once
// Switches among several weapon objects: one active at a time, chosen with the device buttons
// "Weapon 1" to "Weapon 9" or cycled with the scroll wheel.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

class WeaponSystem : public Component {
public:
    std::vector<Ref<GameObject>> weapons;
    int startingWeaponIndex = 0;
    // The active weapon.
    int weaponIndex = 0;

    void start() override;
    void update() override;

    // Activates weapon `index` and deactivates the others; an index outside the list is
    // reported and changes nothing.
    void SetActiveWeapon(int index);
    void NextWeapon();
    void PreviousWeapon();
};

} // namespace kv
