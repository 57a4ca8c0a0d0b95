#pragma once
// Turns a preview model in the garage with the on-screen look pad ("Mouse x"), at
// `sensHorizontal` degrees per second per unit of drag. Only the horizontal mode does anything.

#include "engine/core/Component.h"
#include "soldier/RotationAxis.h"

namespace kv {

class RotationPlayerMainMenu : public Component {
public:
    RotationAxis axes = RotationAxis::Mouse_x;
    float minimumVert = -45;
    float maximumVert = 45;
    float sensHorizontal = 10;
    float sensVertical = 10;
    float _rotationX = 0;

    void update() override;
};

} // namespace kv
