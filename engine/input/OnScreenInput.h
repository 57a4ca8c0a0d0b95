#pragma once
// The on-screen controls (joystick, touch-look pads, buttons) of the current world, read by
// name. See InputChannel for what "down" and "up" mean in update and in fixed-step code.

#include "engine/core/Name.h"

namespace kv {

class OnScreenInput {
public:
    static float getAxis(Name axis);
    static bool getButton(Name button);
    static bool getButtonDown(Name button);
    static bool getButtonUp(Name button);
};

} // namespace kv
