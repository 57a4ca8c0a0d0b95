/*
 * Accumulates look input into two target rotations, yaw for the character and pitch for the
 * camera, then writes them to the transforms at once or eased. Init must run before the first
 * LookRotation, otherwise the targets do not start from the transforms' current pose and the view
 * jumps. LookRotation ends by refreshing the cursor lock, so one call per frame drives both.
 */
#include "soldier/Player_Look.h"

#include <cmath>

#include "battle/names.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/DeviceInput.h"
#include "engine/input/OnScreenInput.h"
#include "engine/render/Cursor.h"

namespace kv {

void Player_Look::Init(Transform& character, Transform& camera) {
    m_CharacterTargetRot = character.localRotation();
    m_CameraTargetRot = camera.localRotation();
}

void Player_Look::LookRotation(Transform& character, Transform& camera) {
    const bool onScreen = source == InputSource::OnScreen;
    const float axisX = onScreen ? OnScreenInput::getAxis(names::input::MouseX) : DeviceInput::getAxis(names::input::MouseX);
    const float axisY = onScreen ? OnScreenInput::getAxis(names::input::MouseY) : DeviceInput::getAxis(names::input::MouseY);
    const float yRot = axisX * XSensitivity;
    const float xRot = axisY * YSensitivity;
    // Multiplying on the right applies the turn in the character's own frame. An axis value of 1.5
    // at sensitivity 2 adds 3 degrees, with no frame-time scaling.
    m_CharacterTargetRot = m_CharacterTargetRot * Quat::euler(0, yRot, 0);
    m_CameraTargetRot = m_CameraTargetRot * Quat::euler(-xRot, 0, 0);
    if (clampVerticalRotation) m_CameraTargetRot = clampRotationAroundXAxis(m_CameraTargetRot);

    if (smooth) {
        const float k = smoothTime * Time::deltaTime();
        character.setLocalRotation(Quat::slerp(character.localRotation(), m_CharacterTargetRot, k));
        camera.setLocalRotation(Quat::slerp(camera.localRotation(), m_CameraTargetRot, k));
    } else {
        character.setLocalRotation(m_CharacterTargetRot);
        camera.setLocalRotation(m_CameraTargetRot);
    }
    UpdateCursorLock();
}

Quat Player_Look::clampRotationAroundXAxis(Quat q) const {
    // A camera turned upside down (w = 0) has no pitch to clamp.
    if (std::fabs(q.w) < 1e-6f) return q;
    // Dividing by w leaves x as the tangent of half the pitch, which the arctangent below turns
    // back into degrees: x = 1 gives 45 degrees doubled, so 90.
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1.0f;
    float angleX = 114.59156f * std::atan(q.x);
    angleX = Mathf::clamp(angleX, MinimumX, MaximumX);
    q.x = std::tan(0.008726646f * angleX);
    // The division by w broke the unit length, so it is restored here.
    return q.normalized();
}

void Player_Look::SetCursorLock(bool value) {
    lockCursor = value;
    // Releasing acts at once because UpdateCursorLock does nothing while lockCursor is false.
    // Locking waits for the next UpdateCursorLock.
    if (!lockCursor) {
        Cursor::setLockState(CursorLockMode::None);
        Cursor::setVisible(true);
    }
}

void Player_Look::UpdateCursorLock() {
    if (lockCursor) internalLockUpdate();
}

void Player_Look::internalLockUpdate() {
    if (DeviceInput::getKeyUp(KeyCode::Escape)) m_cursorIsLocked = false;
    else if (DeviceInput::getMouseButtonUp(0)) m_cursorIsLocked = true;
    if (m_cursorIsLocked) {
        Cursor::setLockState(CursorLockMode::Locked);
        Cursor::setVisible(false);
    } else {
        Cursor::setLockState(CursorLockMode::None);
        Cursor::setVisible(true);
    }
}

} // namespace kv
