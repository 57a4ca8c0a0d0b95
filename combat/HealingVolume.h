#pragma once
// A healing point: while the soldier this client controls stands in the volume, it gains 1 hit
// point every frame (up to its maximum). Walking in ends a running bleed-out; every healed frame
// lets a later downed state refill once again. Only this client's own soldier counts: another
// soldier walking through never takes over or stops the healing, and hit points live on the
// owner's copy only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class ThirdPersonUserControl;

class HealingVolume : public Component {
public:
    Ref<ThirdPersonUserControl> user;
    bool can_incrase_health = false;

    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

} // namespace kv
