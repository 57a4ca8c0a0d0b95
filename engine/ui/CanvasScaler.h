#pragma once
// Scales the root canvas on its object with the screen: interface units are those of
// referenceResolution, and the scale follows the screen's width, its height, or a blend of both
// in logarithmic space (matchWidthOrHeight 0 = width, 1 = height), so a layout made for one
// screen keeps its proportions on any window size. The scale is set when the scaler wakes and
// whenever the screen size or the scaler's settings change; a scale set on the canvas meanwhile
// holds until then.

#include "engine/core/Component.h"
#include "engine/core/Vec3.h"

namespace kv {

class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;

    // The scale factor for a screen of this size (1 for a degenerate reference).
    float scaleFor(int screenWidth, int screenHeight) const;

    void awake() override { apply(); }
    void update() override { apply(); }

private:
    void apply();
    int appliedWidth_ = 0, appliedHeight_ = 0;
    Vec2 appliedReference_{};
    float appliedMatch_ = -1;
};

} // namespace kv
