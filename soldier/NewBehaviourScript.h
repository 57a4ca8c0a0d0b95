#pragma once
// A plain look about one axis from the device's pointer: `MouseX` turns the object about its
// vertical axis by "Mouse X" x `sensHorizontal` degrees a frame; `MouseY` pitches it by
// "Mouse Y" x `sensVertical` (unclamped), keeping its yaw.

#include "engine/core/Component.h"

namespace kv {

enum class rotationAxis { MouseX = 1, MouseY = 2 };

class NewBehaviourScript : public Component {
public:
    rotationAxis axes = rotationAxis::MouseX;
    float sensHorizontal = 10;
    float sensVertical = 10;
    float _rotationX = 0;

    void update() override;
};

} // namespace kv
