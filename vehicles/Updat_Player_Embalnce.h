#pragma once
// Runs the stretcher's check every frame while it is enabled (while the soldier is in the
// stretcher's volume, or lies on it).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Player_Embalnce;

class Updat_Player_Embalnce : public Component {
public:
    Ref<Player_Embalnce> _Player_Embalnce;

    void update() override;
};

} // namespace kv
