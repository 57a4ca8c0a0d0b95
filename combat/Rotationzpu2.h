#pragma once
// A look variant with its own sensitivities: `Mouse_y` pitches its object by the device's
// "Mouse y" times sensVertical (clamped), `Mouse_x` turns it by the on-screen "Mouse x" times
// sensHorizontal degrees a frame.

#include "engine/core/Component.h"
#include "soldier/RotationAxis.h"

namespace kv {

class Rotationzpu2 : public Component {
public:
    using RotationAxis = kv::RotationAxis;

    RotationAxis axes = RotationAxis::Mouse_x;
    float minimumVert = -45;
    float maximumVert = 45;
    float sensHorizontal = 10;
    float sensVertical = 10;
    float _rotationX = 0;

    void update() override;
};

} // namespace kv
