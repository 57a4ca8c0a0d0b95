#pragma once
// The soldier's elevation pose: with `Mouse_y`, "Mouse y" / -45 a frame moves the animation
// float "Aiming Up" (clamped to minimumVert..maximumVert). Off while the soldier mans a gun.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "soldier/RotationAxis.h"

namespace kv {

class Animator;

class Aiming_position : public Component {
public:
    using RotationAxis = kv::RotationAxis;

    Ref<Animator> animator; // found at start
    float minimumVert = -45;
    float maximumVert = 45;
    float _rotationX = 0;
    RotationAxis axes = RotationAxis::Mouse_x;

    void start() override;
    void update() override;
};

} // namespace kv
