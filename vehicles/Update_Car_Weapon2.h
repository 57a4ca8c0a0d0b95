#pragma once
// Runs gunner seat 2's check every frame while it is enabled (while the soldier is in the
// seat volume, or mans the gun).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class car_weapon2;

class Update_Car_Weapon2 : public Component {
public:
    Ref<car_weapon2> _car_weapon2;

    void update() override;
};

} // namespace kv
