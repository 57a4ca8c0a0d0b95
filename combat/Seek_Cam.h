#pragma once
// A camera that follows the guided missile (the object tagged "Seek") across and up, keeping
// its own depth.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

class Seek_Cam : public Component {
public:
    float cameraSpeed = 5;
    Ref<GameObject> player; // the followed object

    void start() override;
    void fixedUpdate() override;
};

} // namespace kv
