#pragma once
// A delayed area damage: five seconds after it starts, every collider within
// `explosionRadius` takes "ChangeHealth" of -damage / distance. It acts once.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

namespace kv {

class causeDamage : public Component {
    KV_OPERATIONS(causeDamage)
public:
    bool CauseDamage = true;
    float damage = 10;
    float explosionRadius = 10;

    void start() override;

    // Waits `waitTime` seconds, then deals the damage.
    Coroutine WaitAndPrint(float waitTime);
};

} // namespace kv
