#pragma once
// The path every health component takes when its value changes and when it dies.

#include "combat/HealthMath.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/core/World.h"

namespace kv {

class GameObject;
struct Template;

namespace combat {

// One change of a component's (class-wide) health value: `amount` is added, saturating. At 0
// or less `die` runs; then, at `woundedAt` or less, `wounded` runs and the value stays as it
// is (below 0 included); otherwise it is clamped to 0..maxHealth. Both run only while the
// object may die and is not dead; `dead` is read again after `die`, which sets it. The value
// is read afresh at every step: a death can start another instance, which sets it again.
template <class Die, class Wounded>
void changeHealth(const ClassWide<int>& health, int amount, int maxHealth, int woundedAt, const bool& dead, bool canDie,
                  Die&& die, Wounded&& wounded) {
    health.get() = addHealth(health.get(), amount);
    if (health.get() <= 0 && !dead && canDie) die();
    if (health.get() <= woundedAt && !dead && canDie) {
        wounded();
        return;
    }
    health.get() = clampHealth(health.get(), maxHealth);
}

// Marks the object dead; true only the first time, so the death sequence runs once per object
// (a stream may have set `dead` already).
inline bool beginDeath(bool& dead, bool& deathRan) {
    dead = true;
    if (deathRan) return false;
    deathRan = true;
    return true;
}

// What a death leaves where the object stood.
struct Remains {
    bool replaceWhenDead = false;
    const Template* deadReplacement = nullptr;
    bool makeExplosion = false;
    const Template* explosion = nullptr;
};

// Leaves the dead replacement and then the explosion at `obj`'s pose: made locally on this
// client, or (`shared`) once for the room by the owner of `obj` (see spawnShared).
void leaveRemains(const GameObject& obj, const Remains& remains, bool shared, bool offline);

} // namespace combat
} // namespace kv
