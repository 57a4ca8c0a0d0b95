#pragma once
// A short-lived bullet: each frame it casts a ray ahead; a hit on a "LevelPart" surface leaves
// a wall mark, one on a "Dummie" a blood effect, and any hit removes the bullet. Hit or not,
// it is gone about 0.1 s after it appeared.

#include "engine/core/Component.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace kv {

struct Template;

class BulletScript : public Component {
public:
    float maxDistance = 1000000;
    RaycastHit hit;
    const Template* decalHitWall = nullptr;
    float floatInfrontOfWall = 0;
    const Template* bloodEffect = nullptr;
    LayerMask ignoreLayer;

    void update() override;
};

} // namespace kv
