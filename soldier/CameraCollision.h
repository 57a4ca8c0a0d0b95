#pragma once
// Pulls a camera in along its direction from its parent when geometry comes between them:
// the camera settles at 90 % of the distance to the obstacle, within [minDistance,
// maxDistance], and returns to maxDistance when the way is clear.

#include "engine/core/Component.h"
#include "engine/core/Vec3.h"

namespace kv {

class CameraCollision : public Component {
public:
    // Scene values.
    float minDistance = 0;
    float maxDistance = 0;
    float smooth = 0;
    Vec3 dollyDir{};
    Vec3 dollyDirAdjusted{};
    float distance = 0;

    void awake() override;
    void update() override;
};

} // namespace kv
