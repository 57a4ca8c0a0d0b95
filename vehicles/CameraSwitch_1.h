#pragma once
// A button that cycles a list of camera objects (`NextCamera`): the next one becomes the only
// active one, wrapping round. CameraSwitch_2 is the same switch for a second list.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

class CameraSwitch_1 : public Component {
    KV_OPERATIONS(CameraSwitch_1)
public:
    std::vector<Ref<GameObject>> objects;
    int m_CurrentActiveObject = 0;

    // Button handler.
    void NextCamera();
};

class CameraSwitch_2 : public CameraSwitch_1 {
    KV_OPERATIONS(CameraSwitch_2)
};

} // namespace kv
