#pragma once
// Holds the on-screen driving stick's values for the car controller: "Vertical" (throttle and
// brake) and "Horizantal" (steering), read every physics step.

#include "engine/core/Component.h"

namespace kv {

class Input_Car : public Component {
public:
    float vertcal = 0;
    float horizontal = 0;

    void fixedUpdate() override;
};

} // namespace kv
