#pragma once
// A scroll view: a content rectangle moved inside the view. normalizedPosition is (0, 0) at
// the lower-left end of the content and (1, 1) at the upper-right; setting a different one
// notifies onValueChanged, and so does scrolling the content.
//
// A finger or the mouse dragged on the view (or on anything inside it that hands the drag up)
// scrolls the content by the drag, in the canvas's units; the drag follows the pointer that
// began it. A notch of the mouse wheel scrolls `wheelStep` units (up shows the upper part).
// With `clamped`, the content stops at its ends: it never uncovers the view along an
// axis where it is larger, and stays put along one where it fits.

#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UiEvent.h"

namespace kv {

class RectTransform;

class ScrollRect : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
public:
    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = true;
    bool clamped = true;
    float wheelStep = 30;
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

    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    void onScroll(PointerEventData& e) override;
    void onDisable() override { dragging_ = false; }

private:
    // `delta` cut so that the content keeps covering the view.
    Vec2 clampedDelta(Vec2 delta) const;
    Vec2 normalized_{0, 1};
    bool dragging_ = false;
    int pointer_ = 0; // the pointer that drags it, while dragging
};

} // namespace kv
