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
    if (c) c->setAnchoredPosition(c->anchoredPosition() + delta);
    Vec2 hidden{0, 0};
    if (c) {
        RectTransform* view = gameObject().getComponent<RectTransform>();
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

} // namespace kv
