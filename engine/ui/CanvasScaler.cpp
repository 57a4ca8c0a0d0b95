/*
 * Derives a scale factor from the screen size and hands it to the Canvas on the same object.
 * apply() runs on waking and every update, but returns early while its inputs match those last
 * applied.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace kv {

float CanvasScaler::scaleFor(int screenWidth, int screenHeight) const {
    const float rw = referenceResolution.x, rh = referenceResolution.y;
    // The negated comparisons also turn away NaN.
    if (!(rw > 0) || !(rh > 0) || !std::isfinite(rw) || !std::isfinite(rh)) return 1;
    const float match = std::isfinite(matchWidthOrHeight) ? Mathf::clamp01(matchWidthOrHeight) : 0.5f;
    const float logW = std::log2(static_cast<float>(screenWidth) / rw);
    const float logH = std::log2(static_cast<float>(screenHeight) / rh);
    // With reference 1280x720, screen 2560x720 and match 0.5, the logs are 1 and 0, so the result
    // is 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * match);
}

void CanvasScaler::apply() {
    Canvas* canvas = gameObject().getComponent<Canvas>();
    if (!canvas) return;
    const int w = Screen::width(), h = Screen::height();
    if (w == appliedWidth_ && h == appliedHeight_ && referenceResolution == appliedReference_ && matchWidthOrHeight == appliedMatch_)
        return;
    appliedWidth_ = w;
    appliedHeight_ = h;
    appliedReference_ = referenceResolution;
    appliedMatch_ = matchWidthOrHeight;
    const float s = scaleFor(w, h);
    if (s != canvas->scaleFactor()) canvas->setScaleFactor(s);
}

} // namespace kv
