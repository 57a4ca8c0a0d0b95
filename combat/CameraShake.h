#pragma once
// Shakes its object (usually a camera) for a short time: every frame the object is moved by a
// random offset drawn from a distance range and turned by random angles drawn from a rotation
// range, both fading to nothing over `duration`. The offsets are applied on top of wherever
// the object's other components put it, and taken off again when the shake ends.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace kv {

class CameraShake : public Component {
public:
    float duration = 0.5f; // seconds a shake lasts

    // Starts (or restarts) a shake: offsets per axis in [minDistance, maxDistance] units and
    // angles per axis in [minRotation, maxRotation] degrees. Non-finite ranges are ignored.
    void StartShake(float minDistance, float maxDistance, float minRotation, float maxRotation);
    // Stops at once and puts the object back.
    void StopShake();

    bool shaking() const { return remaining_ > 0; }
    const Vec3& offset() const { return offset_; }
    const Vec3& angles() const { return angles_; }
    // The ranges of the shake last started.
    float minDistance() const { return minDistance_; }
    float maxDistance() const { return maxDistance_; }
    float minRotation() const { return minRotation_; }
    float maxRotation() const { return maxRotation_; }

    void lateUpdate() override;
    void onDisable() override;

private:
    void removeOffsets();

    float minDistance_ = 0, maxDistance_ = 0;
    float minRotation_ = 0, maxRotation_ = 0;
    float remaining_ = 0;
    Vec3 offset_{};  // local offset applied last frame
    Vec3 angles_{};  // local rotation applied last frame, degrees
    Quat applied_{}; // the same rotation as a quaternion
    std::uint64_t appliedVersion_ = 0; // the transform's stamp right after the shake moved it
};

} // namespace kv
