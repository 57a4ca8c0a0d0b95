#pragma once
// A pivot rig that turns this object with the on-screen "Mouse x" (dragging right turns left)
// and holds its pivot at `m_TiltAngle`, optionally smoothed. It stands still while the game
// is paused (time scale 0).

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "soldier/PivotBasedPlayerRig.h"

namespace kv {

class RotationPlayerTestNetwork : public PivotBasedPlayerRig {
public:
    static constexpr float k_LookDistance = 100;

    float m_MoveSpeed = 1;
    float m_TurnSpeed = 1.5f;
    // 0: no smoothing.
    float m_TurnSmoothing = 0;
    float m_TiltMax = 75;
    float m_TiltMin = 45;
    bool m_LockCursor = false;
    bool m_VerticalAutoReturn = false;
    float m_LookAngle = 0;
    float m_TiltAngle = 0;
    Vec3 m_PivotEulers{};
    Quat m_PivotTargetRot{};
    Quat m_TransformTargetRot{};

    void awake() override;
    void update() override;
};

} // namespace kv
