#pragma once
// A damped look about a fixed direction (a head or a camera looking around), from the device's
// "Mouse x" and "Mouse y": pitch within [minimumY, maximumY], yaw within [minimumX, maximumX].

#include "engine/core/Component.h"

namespace kv {

class Rot : public Component {
public:
    float Xspeed = 2;
    float Yspeed = 2;
    // Pitch and yaw, degrees.
    float currentHeadRotationX = 0;
    float currentHeadRotationY = 0;
    float minimumX = -20;
    float maximumX = 20;
    float minimumY = -45;
    float maximumY = 45;
    float damping = 2;

    void update() override;
};

} // namespace kv
