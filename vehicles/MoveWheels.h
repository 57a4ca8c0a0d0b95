#pragma once
// Drives a vehicle that has no car controller straight from the device axes: at start it makes a
// wheel collider for every wheel mesh ("<mesh name>Collider", under the mesh's parent, radius
// half the mesh's height); each physics step "Vertical" gives every wheel motor torque and
// "Horizontal" steers the steering wheels; each frame the meshes follow steering and spin.

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Transform;
class WheelCollider;

class MoveWheels : public Component {
public:
    std::vector<Ref<Transform>> WheelsThatSteer;
    std::vector<Ref<Transform>> WheelsWithoutSteer;
    std::map<Transform*, Ref<WheelCollider>> _wheelsThatSteer;
    std::map<Transform*, Ref<WheelCollider>> _wheelsWithoutSteer;
    float maxTorque = 1000;
    float maxSteeringAngle = 30; // degrees

    void start() override;
    void fixedUpdate() override;
    void update() override;
};

} // namespace kv
