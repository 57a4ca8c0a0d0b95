#pragma once
// The head lights: off when the vehicle starts; each press of "frontLighton" turns them on or
// off. The driver's seat switches this on while a driver sits.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

class FrontLights : public Component {
    KV_OPERATIONS(FrontLights)
public:
    Ref<GameObject> frontLights;
    bool frontlight = false;

    void start() override;
    void update() override;
    // Turns the lights on or off.
    void On();
};

} // namespace kv
