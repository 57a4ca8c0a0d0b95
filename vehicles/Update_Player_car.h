#pragma once
// Runs the driver's seat's check every frame while it is enabled (while the soldier is in the
// seat volume, or sits in the seat).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class player_car;

class Update_Player_car : public Component {
public:
    Ref<player_car> _player_car;

    void update() override;
};

} // namespace kv
