#pragma once
// A follow camera that stays `distance` behind its target and `height` above it, turning and
// rising with damping, and looking at the target. It moves after every frame update.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Transform;

class smooth : public Component {
public:
    Ref<Transform> target;
    float distance = 10;
    float height = 5;
    float heightDamping = 2;
    float rotationDamping = 3;

    void lateUpdate() override;
};

} // namespace kv
