#pragma once
// Switches a soldier model between animated and ragdoll physics: a hit by an object tagged
// "Projectile" makes the model's bodies (this object's and those below it, never the walking
// body above it) fall freely for `respwanTime` seconds, then the animation takes the limbs back
// where it holds them. A second projectile during the fall starts nothing new.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace kv {

class Collider;
class Rigidbody;
class Transform;

class AnimationToRagdoll : public Component {
public:
    float respawnTime = 30;
    std::vector<Ref<Rigidbody>> rigidbodies;
    bool bIsRagdoll = false;
    // The model's main collider, off while the model is a ragdoll.
    Ref<Collider> myCollider;
    // Seconds spent as a ragdoll.
    float respwanTime = 10.5f;

    void start() override;
    void onCollisionEnter(const Collision& c) override;
    void onDisable() override;

    // true: animated (bodies kinematic, main collider on); false: ragdoll.
    void ToggleRagdoll(bool bisAnimating);

private:
    Coroutine standUpLater();

    // Where each body sat under its parent when the fall began.
    struct Pose {
        Ref<Transform> t;
        Vec3 position;
        Quat rotation;
    };
    std::vector<Pose> poses_;
};

} // namespace kv
