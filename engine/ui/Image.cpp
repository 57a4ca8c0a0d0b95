/*
 * Clamps the fill amount and answers hits from the threshold alone, ignoring the point.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace kv {

void Image::setFillAmount(float v) {
    if (std::isfinite(v)) fillAmount_ = Mathf::clamp01(v);
}

bool Image::hitTest(Vec2) const { return alphaHitTestMinimumThreshold <= 1.0f; }

} // namespace kv
