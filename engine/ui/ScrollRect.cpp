#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace kv {

void ScrollRect::setNormalizedPosition(Vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    p = {Mathf::clamp01(p.x), Mathf::clamp01(p.y)};
    if (p == normalized_) return;
    normalized_ = p;
    onValueChanged.invoke(p);
}

void ScrollRect::scrollBy(Vec2 delta) {
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    RectTransform* c = content.get();
    RectTransform* view = gameObject().getComponent<RectTransform>();
    if (c && clamped && view) {
        c->setAnchoredPosition(c->anchoredPosition() + clampedDelta(delta));
        // The place of the view over the content, from the content's lower-left end.
        const Rect cw = c->worldRect(), vw = view->worldRect();
        Vec2 n = normalized_;
        if (cw.width > vw.width) n.x = Mathf::clamp01((vw.x - cw.x) / (cw.width - vw.width));
        if (cw.height > vw.height) n.y = Mathf::clamp01((vw.y - cw.y) / (cw.height - vw.height));
        normalized_ = n;
        onValueChanged.invoke(n);
        return;
    }
    if (c) c->setAnchoredPosition(c->anchoredPosition() + delta);
    Vec2 hidden{0, 0};
    if (c) {
        Rect cr = c->rect(), vr = view ? view->rect() : Rect();
        hidden = {cr.width - vr.width, cr.height - vr.height};
    }
    // Dragging the content right or up shows its left or lower end.
    Vec2 n = normalized_;
    if (hidden.x > 0) n.x = Mathf::clamp01(n.x - delta.x / hidden.x);
    if (hidden.y > 0) n.y = Mathf::clamp01(n.y - delta.y / hidden.y);
    normalized_ = n;
    onValueChanged.invoke(n);
}

Vec2 ScrollRect::clampedDelta(Vec2 delta) const {
    const RectTransform* c = content.get();
    const RectTransform* view = gameObject().getComponent<RectTransform>();
    const Transform* parent = c ? c->transform().parent() : nullptr;
    if (!c || !view) return delta;
    // Anchored positions are in the content's parent's units; the rectangles in screen pixels.
    const Vec3 scale = parent ? parent->lossyScale() : Vec3(1, 1, 1);
    if (!(std::fabs(scale.x) > 0) || !(std::fabs(scale.y) > 0)) return {};
    const Rect cw = c->worldRect(), vw = view->worldRect();
    auto along = [](float d, float start, float size, float viewStart, float viewSize) {
        if (size <= viewSize) return 0.0f;
        const float to = Mathf::clamp(start + d, viewStart + viewSize - size, viewStart);
        return to - start;
    };
    return {along(delta.x * scale.x, cw.x, cw.width, vw.x, vw.width) / scale.x,
            along(delta.y * scale.y, cw.y, cw.height, vw.y, vw.height) / scale.y};
}

void ScrollRect::onBeginDrag(PointerEventData& e) {
    if (dragging_) return;
    dragging_ = true;
    pointer_ = e.pointerId;
}

void ScrollRect::onDrag(PointerEventData& e) {
    if (!dragging_ || e.pointerId != pointer_) return;
    // The finger's pixels in the content's units.
    const Transform* parent = content ? content->transform().parent() : nullptr;
    const Vec3 scale = parent ? parent->lossyScale() : Vec3(1, 1, 1);
    if (!(std::fabs(scale.x) > 0) || !(std::fabs(scale.y) > 0)) return;
    scrollBy({e.delta.x / scale.x, e.delta.y / scale.y});
}

void ScrollRect::onEndDrag(PointerEventData& e) {
    if (dragging_ && e.pointerId == pointer_) dragging_ = false;
}

void ScrollRect::onScroll(PointerEventData& e) {
    if (!std::isfinite(wheelStep)) return;
    // The content moves against the wheel: turned up, the view climbs toward the content's top;
    // turned right, toward its right end.
    scrollBy({-e.scrollDelta.x * wheelStep, -e.scrollDelta.y * wheelStep});
}

} // namespace kv
