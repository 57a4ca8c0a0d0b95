#pragma once
// On a weapon camera: entering a volume tagged "Camera_Trigger1" or "Camera_Trigger2" pulls the
// camera to (0, 0, Camera_Trigger1_z) in its parent, and leaving one tagged "Camera_Trigger3"
// puts it at (0, 0, 0). Every collider it enters is named in the debug log.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"

namespace kv {

class Transform;

class Camera_Weapon_Trigger : public Component {
public:
    Ref<Transform> _Camera;                    // not read
    Ref<Transform> Camera_Original_Transform;  // not read
    float Camera_Trigger1_z = 0;
    float Camera_Trigger2_z = 0; // not read: both entry volumes use Camera_Trigger1_z
    Vec3 ve{};                   // the local position at start

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

} // namespace kv
