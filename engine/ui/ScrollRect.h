#pragma once
// A scroll view: a content rectangle moved inside the view. normalizedPosition is (0, 0) at
// the lower-left end of the content and (1, 1) at the upper-right; setting a different one
// notifies onValueChanged, and so does scrolling the content.

#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"
#include "engine/ui/UiEvent.h"

namespace kv {

class RectTransform;

class ScrollRect : public Component {
public:
    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = true;
    UiEvent<Vec2> onValueChanged;

    Vec2 normalizedPosition() const { return normalized_; }
    // Each axis clamped to [0, 1].
    void setNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalized_.x; }
    float verticalNormalizedPosition() const { return normalized_.y; }
    void setHorizontalNormalizedPosition(float x) { setNormalizedPosition({x, normalized_.y}); }
    void setVerticalNormalizedPosition(float y) { setNormalizedPosition({normalized_.x, y}); }
    // A drag of the content by `delta` (along the enabled axes): moves the content's anchored
    // position, updates the normalised position from the part of the content hidden by the
    // view, and notifies.
    void scrollBy(Vec2 delta);

private:
    Vec2 normalized_{0, 1};
};

} // namespace kv
