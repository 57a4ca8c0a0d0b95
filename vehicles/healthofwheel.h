#pragma once
// A tyre's health. The value is class-wide: every wheel of every vehicle of a world shares one
// number, and every wheel that starts sets it to its own startingHealth. A hit that brings it to
// 0 or below flattens this wheel (its collider's radius becomes WheelRaduis) and removes the
// tyre, once: offline at once, online through the networked removal made by the owner alone.
// A tyre removed from this copy without being shot here (the owner's removal reaching a player
// who joined later) flattens its wheel all the same.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace kv {

class WheelCollider;

class healthofwheel : public Component {
    KV_OPERATIONS(healthofwheel)
public:
    Ref<WheelCollider> WheelCo;
    int startingHealth = 100;
    int maxHealth = 100;
    float WheelRaduis = 0.22f;
    static inline ClassWide<int> currentHealth;
    bool dead = false;
    bool Offline = true;

    void awake() override;
    void start() override;

    // "ChangeHealth": negative hurts.
    void ChangeHealth(int amount);
    void Die();
    void onDestroy() override;
};

} // namespace kv
