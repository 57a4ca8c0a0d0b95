#pragma once
// The device's own axes, buttons, keys and mouse of the current world. Separate from the
// on-screen controls: "Horizontal" here is not the on-screen "Horizontal".

#include "engine/core/Name.h"
#include "engine/core/Vec3.h"
#include "engine/input/KeyCode.h"

namespace kv {

class DeviceInput {
public:
    static float getAxis(Name axis);
    static bool getButton(Name button);
    static bool getButtonDown(Name button);
    static bool getButtonUp(Name button);
    static bool getKey(KeyCode key);
    static bool getKeyDown(KeyCode key);
    static bool getKeyUp(KeyCode key);
    // Buttons 0 (primary) to 6; others read false.
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    // Pixels from the lower-left corner of the screen.
    static Vec2 mousePosition();
};

} // namespace kv
