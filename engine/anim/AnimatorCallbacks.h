#pragma once
// Callbacks of the animator to components beside it (implemented next to kv::Component).

namespace kv {

// After the animator has advanced: read deltaPosition/deltaRotation and move the body. An
// object with an enabled handler gets no automatic root motion.
struct AnimatorMoveHandler {
    virtual ~AnimatorMoveHandler() = default;
    virtual void onAnimatorMove() = 0;
};

// The inverse-kinematics pass, after root motion: set IK goals and weights.
struct AnimatorIKHandler {
    virtual ~AnimatorIKHandler() = default;
    virtual void onAnimatorIK(int layerIndex) = 0;
};

} // namespace kv
