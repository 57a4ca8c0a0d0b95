#pragma once
// A pane of breakable glass. Its health is class-wide: every pane of a world shares one number,
// and every pane that starts sets it to its own startingHealth. A hit that brings it to 0 or
// below breaks this pane, once: the shatter appears where the pane was and the pane is removed
// (online, the pane's owner, whoever owns the vehicle, makes both for the room).

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace kv {

struct Template;

class healtglass : public Component {
    KV_OPERATIONS(healtglass)
public:
    int startingHealth = 100;
    int maxHealth = 100;
    static inline ClassWide<int> currentHealth;
    bool makeExplosion = false;
    const Template* explosion = nullptr; // the shatter
    bool dead = false;
    bool Offline = true;

    void awake() override;
    void start() override;

    // "ChangeHealth": negative hurts.
    void ChangeHealth(int amount);
    void Die();
};

} // namespace kv
