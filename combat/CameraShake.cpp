/*
 * Each lateUpdate removes the previous offset, then draws and applies a new one scaled by the time
 * left. StartShake only stores the ranges and the timer, while stopping and disabling use the same
 * removal.
 */
#include "combat/CameraShake.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace kv {

void CameraShake::StartShake(float minDistance, float maxDistance, float minRotation, float maxRotation) {
    // A NaN or infinity let in here would reach the transform, and subtracting it later would not
    // restore the position.
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance) || !std::isfinite(minRotation) ||
        !std::isfinite(maxRotation))
        return;
    minDistance_ = minDistance;
    maxDistance_ = maxDistance;
    minRotation_ = minRotation;
    maxRotation_ = maxRotation;
    remaining_ = duration > 0 ? duration : 0;
}

void CameraShake::StopShake() {
    removeOffsets();
    remaining_ = 0;
}

void CameraShake::removeOffsets() {
    Transform& t = transform();
    // Undo last frame's shake before drawing the next one, so the shake never drifts; if
    // something else has placed the object since, its placement already holds no shake.
    if ((offset_ != Vec3{} || angles_ != Vec3{}) && t.version() == appliedVersion_) {
        // The shake was multiplied on the right, so its inverse must go on the right too.
        t.setLocalRotation(t.localRotation() * Quat::inverse(applied_));
        t.setLocalPosition(t.localPosition() - offset_);
    }
    // Cleared even when the undo was skipped, so a stale offset is never subtracted later.
    offset_ = {};
    angles_ = {};
    applied_ = Quat::identity();
}

void CameraShake::lateUpdate() {
    removeOffsets();
    if (remaining_ <= 0) return;
    // Read before the time is deducted, so the first frame shakes at full strength. With duration
    // 0.5 and 0.1 s left the factor is 0.2.
    float fade = duration > 0 ? remaining_ / duration : 0.0f;
    remaining_ -= Time::deltaTime();
    if (remaining_ <= 0) {
        remaining_ = 0;
        return;
    }
    auto draw = [](float lo, float hi) { return Random::range(lo, hi); };
    offset_ = Vec3{draw(minDistance_, maxDistance_), draw(minDistance_, maxDistance_), draw(minDistance_, maxDistance_)} * fade;
    angles_ = Vec3{draw(minRotation_, maxRotation_), draw(minRotation_, maxRotation_), draw(minRotation_, maxRotation_)} * fade;
    applied_ = Quat::euler(angles_);
    Transform& t = transform();
    t.setLocalPosition(t.localPosition() + offset_);
    t.setLocalRotation(t.localRotation() * applied_);
    // Must follow both writes; a stamp taken earlier would make the shake's own change look
    // foreign and skip the next undo.
    appliedVersion_ = t.version();
}

void CameraShake::onDisable() { StopShake(); }

} // namespace kv
