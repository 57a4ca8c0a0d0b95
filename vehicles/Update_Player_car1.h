#pragma once
// Runs the passenger seat's check every frame while it is enabled (while the soldier is in the
// seat volume, or sits in the seat).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class player_car1;

class Update_Player_car1 : public Component {
public:
    Ref<player_car1> _player_car1;

    void update() override;
};

} // namespace kv
