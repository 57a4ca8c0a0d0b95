#pragma once
// Moves straight to its target at `speed` and, on arrival, leaves a local explosion and is
// removed.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class Transform;
struct Template;

class SeekerAi : public Component {
    KV_OPERATIONS(SeekerAi)
public:
    Ref<Transform> target;
    const Template* Explositon = nullptr;
    float speed = 70;

    void awake() override;
    void update() override;

    void Seek(GameObject* newTarget);

private:
    bool arrived_ = false;
};

} // namespace kv
