#pragma once
// A look unit: turns a character about its vertical axis with "Mouse X" and pitches its camera
// with "Mouse Y" (clamped, optionally smoothed), and keeps the pointer locked while playing
// (Escape releases it, the primary button takes it again). Its holder calls it each frame.
// It reads the device's axes unless told to read the on-screen ones.

#include "engine/core/Quat.h"
#include "engine/input/InputSystem.h"

namespace kv {

class Transform;

class Player_Look {
public:
    float XSensitivity = 2;
    float YSensitivity = 2;
    bool clampVerticalRotation = true;
    float MinimumX = -90;
    float MaximumX = 90;
    bool smooth = false;
    float smoothTime = 5;
    bool lockCursor = true;
    Quat m_CharacterTargetRot{};
    Quat m_CameraTargetRot{};
    bool m_cursorIsLocked = true;
    // Where "Mouse X" and "Mouse Y" come from.
    InputSource source = InputSource::Device;

    // Takes the current local rotations as the targets.
    void Init(Transform& character, Transform& camera);
    // One frame of look.
    void LookRotation(Transform& character, Transform& camera);
    void SetCursorLock(bool value);
    void UpdateCursorLock();

private:
    void internalLockUpdate();
    Quat clampRotationAroundXAxis(Quat q) const;
};

} // namespace kv
