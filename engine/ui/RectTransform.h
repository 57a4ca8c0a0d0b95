#pragma once
// The rectangle of an interface object, beside its Transform. anchorMin/anchorMax place the
// anchors in the parent's rectangle (normalised), pivot is the rectangle's own origin
// (normalised), anchoredPosition is the pivot's offset from the anchor reference point (the
// anchors interpolated by the pivot) and sizeDelta is the size beyond the anchors' spread.
//
// The Transform stays the authority for the pose: localPosition and localScale are the
// Transform's, anchoredPosition is kept in step with the local position in both directions,
// and changing a rectangle's size, anchors or pivot keeps its children's anchored positions.
// On a screen-space canvas world positions are screen pixels.

#include "engine/core/Component.h"
#include "engine/core/Vec3.h"
#include "engine/render/Rect.h"

namespace kv {

class RectTransform : public Component {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const;
    Vec2 sizeDelta() const { return sizeDelta_; }
    // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;

    void setAnchorMin(Vec2 v);
    void setAnchorMax(Vec2 v);
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 v);
    void setAnchoredPosition(Vec2 v);
    void setSizeDelta(Vec2 v);
    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);

    // The rectangle in local space, relative to the pivot.
    Rect rect() const;
    // Axis-aligned bounds of the four corners in world space (screen pixels on an overlay
    // canvas).
    Rect worldRect() const;
    RectTransform* parentRect() const;

private:
    Vec2 reference() const;
    void sync() const;
    void push();
    void syncTree() const;
    void pushChildren();
    template <class F>
    void change(F&& f);

    Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    mutable Vec2 anchored_{};
    mutable Vec2 syncedLocal_{}, syncedRef_{};
    mutable bool synced_ = false;
};

} // namespace kv
