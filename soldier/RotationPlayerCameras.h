#pragma once
// Turns the soldier with the on-screen look pad, or pitches its cameras. In `Mouse_x` mode the
// object turns about its vertical axis by "Mouse x" degrees each frame; in `Mouse_y` mode the
// weapon and player cameras pitch with "Mouse y" (clamped), keeping this object's yaw. With
// `cameraSen` set, "Scop" toggles the camera on this object between `FeldOfView` and 60.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "soldier/RotationAxis.h"

namespace kv {

class Camera;
class Transform;

class RotationPlayerCameras : public Component {
public:
    static constexpr float kUnscopedFieldOfView = 60;

    RotationAxis axes = RotationAxis::Mouse_x;
    float minimumVert = -45;
    float maximumVert = 45;
    Ref<Transform> WeaponCamera;
    Ref<Transform> PlayerCamera;
    bool Scop_on = false;
    // This component also zooms the camera on its object.
    bool cameraSen = false;
    Ref<kv::Camera> Camera;
    // The scoped field of view, degrees (set by the scene).
    float FeldOfView = 0;
    // Current pitch, degrees.
    float _rotationX = 0;

    void start() override;
    void update() override;
};

} // namespace kv
