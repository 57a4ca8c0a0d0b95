/*
 * Resizes a line's point list, reads and writes points by checked index, and interpolates the
 * width between the two ends.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace kv {

// The negative count must be raised to 0 before the cast, which would otherwise turn it into an
// enormous size.
void LineRenderer::setPositionCount(int count) { points_.resize(static_cast<std::size_t>(std::max(0, count))); }

void LineRenderer::setPosition(int index, const Vec3& p) {
    if (index < 0 || index >= positionCount()) {
        if (!reportedBadIndex_) {
            // Nothing resets this flag, so a caller that writes to a bad index every frame logs
            // one error instead of a flood.
            reportedBadIndex_ = true;
            Log::error("LineRenderer on '" + gameObject().name() + "': point " + std::to_string(index) +
                       " is out of range (it has " + std::to_string(positionCount()) + ")");
        }
        return;
    }
    points_[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::getPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vec3::zero();
    return points_[static_cast<std::size_t>(index)];
}

float LineRenderer::widthAt(float t) const { return Mathf::lerp(startWidth, endWidth, t); }

} // namespace kv
