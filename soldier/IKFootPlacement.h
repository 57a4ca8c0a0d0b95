#pragma once
// Rests the soldier's feet on uneven ground: in the animator's inverse-kinematics pass each
// foot, where the animation holds it, looks straight down for ground tagged "Walkable" and is
// set `DistanceToGround` above the point it finds, turned to the slope. Other ground leaves the
// feet where the animation puts them. Beside the animator (its IK pass calls the components of
// its own object). Space toggles the "Walk" pose.

#include "engine/anim/AnimatorCallbacks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/LayerMask.h"

namespace kv {

class Animator;

class IKFootPlacement : public Component, public AnimatorIKHandler {
public:
    Ref<Animator> anim;
    LayerMask layerMask = LayerMask::defaultRaycastLayers();
    // Height of the ankle above the ground, metres.
    float DistanceToGround = 0.1f;

    void start() override;
    void update() override;
    void onAnimatorIK(int layerIndex) override;
};

} // namespace kv
