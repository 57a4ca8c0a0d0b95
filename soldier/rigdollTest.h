#pragma once
// The other way to switch a model: every frame, alive, its limbs are kinematic, their colliders
// triggers and its animation runs; dead (`death`, set by the scene), the main capsule shrinks to
// a ball at the feet, the animation stops and the limbs fall as solid bodies.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Animator;
class CapsuleCollider;
class Collider;
class Rigidbody;

class rigdollTest : public Component {
public:
    std::vector<Ref<Rigidbody>> kinimatic;
    bool death = false;
    Ref<CapsuleCollider> PlayerCollider;
    std::vector<Ref<Collider>> jointsColliders;
    Ref<Animator> playerAnim;

    void start() override;
    void update() override;
};

} // namespace kv
