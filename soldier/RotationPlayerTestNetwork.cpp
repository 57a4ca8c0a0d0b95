/*
 * Keeps a running look angle from on-screen input and rebuilds the object's and pivot's target
 * rotations from it and the fixed tilt each frame. awake sets the cursor state and captures the
 * pivot's angles, whose y and z update reuses.
 */
#include "soldier/RotationPlayerTestNetwork.h"

#include <limits>

#include "battle/names.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/OnScreenInput.h"
#include "engine/render/Cursor.h"

namespace kv {

void RotationPlayerTestNetwork::awake() {
    PivotBasedPlayerRig::awake();
    Cursor::setLockState(m_LockCursor ? CursorLockMode::Locked : CursorLockMode::None);
    Cursor::setVisible(!m_LockCursor);
    if (Transform* pivot = m_Pivot.get()) {
        m_PivotEulers = pivot->eulerAngles();
        m_PivotTargetRot = pivot->localRotation();
    }
    m_TransformTargetRot = transform().localRotation();
}

void RotationPlayerTestNetwork::update() {
    // Returning before the axis is read keeps drags made during a pause out of m_LookAngle.
    if (Time::timeScale() < std::numeric_limits<float>::min()) return;
    m_LookAngle -= OnScreenInput::getAxis(names::input::MouseXLower) * m_TurnSpeed;
    m_TransformTargetRot = Quat::euler(0, m_LookAngle, 0);
    m_PivotTargetRot = Quat::euler(m_TiltAngle, m_PivotEulers.y, m_PivotEulers.z);
    Transform* pivot = m_Pivot.get();
    if (m_TurnSmoothing > 0) {
        // The fraction of the remaining turn covered this frame: smoothing 5 at 0.02 s gives 0.1.
        const float k = m_TurnSmoothing * Time::deltaTime();
        if (pivot) pivot->setLocalRotation(Quat::slerp(pivot->localRotation(), m_PivotTargetRot, k));
        transform().setLocalRotation(Quat::slerp(transform().localRotation(), m_TransformTargetRot, k));
    } else {
        if (pivot) pivot->setLocalRotation(m_PivotTargetRot);
        transform().setLocalRotation(m_TransformTargetRot);
    }
}

} // namespace kv
