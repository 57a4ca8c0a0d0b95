#pragma once
// Runs gunner seat 1's check every frame while it is enabled (while the soldier is in the
// seat volume, or mans the gun).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class car_weapon1;

class Update_Car_Weapon1 : public Component {
public:
    Ref<car_weapon1> _car_weapon1;

    void update() override;
};

} // namespace kv
