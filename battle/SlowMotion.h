#pragma once
// A developer's key: while Q is held the game runs at a quarter of its speed, with the physics
// step scaled alike. Every frame it sets the time scale, so it overrides a pause: on a battle it
// sits with the touch controls, which the pause menu hides (and so stops) while it is open.

#include "engine/core/Component.h"

namespace kv {

class SlowMotion : public Component {
public:
    bool enableSloMo = true;

    static constexpr float kSlowScale = 0.25f;
    static constexpr float kFixedStep = 0.02f;

    void update() override;
};

} // namespace kv
