#pragma once
// The soldier's look. With `Mouse_x` it turns its object about its own vertical axis by
// "Mouse x" degrees a frame. With `Mouse_y` it pitches its object: by "Mouse y" (clamped to
// minimumVert..maximumVert), or, with WeaponCamera_PlayerCamera, as the aim pose's "Aiming Up"
// times 45. With cameraSen, "Scop" toggles the camera on its object between FeldOfView and 60.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "soldier/RotationAxis.h"

namespace kv {

class Animator;
class Camera;
class NetworkView;

class Rotationzpu : public Component {
public:
    using RotationAxis = kv::RotationAxis;
    static constexpr float kUnscopedFieldOfView = 60;

    Ref<NetworkView> pv; // not read
    RotationAxis axes = RotationAxis::Mouse_x;
    float minimumVert = -45;
    float maximumVert = 45;
    bool Scop_on = false;
    bool cameraSen = false;
    Ref<kv::Camera> Camera;
    float FeldOfView = 0;
    float _rotationX = 0;
    bool WeaponCamera_PlayerCamera = false;
    Ref<Animator> animator;

    void start() override;
    void update() override;
};

} // namespace kv
