#pragma once
// A sprite picture. Sprites have no pixels headless and count as fully opaque, so a pointer
// hits an image whenever alphaHitTestMinimumThreshold is at most 1.

#include <string>

#include "engine/ui/Graphic.h"

namespace kv {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };

    std::string sprite;
    Type type = Type::Simple;
    float alphaHitTestMinimumThreshold = 0;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1]; non-finite values are ignored.
    void setFillAmount(float v);

    bool hitTest(Vec2 screenPoint) const override;

private:
    float fillAmount_ = 1;
};

} // namespace kv
