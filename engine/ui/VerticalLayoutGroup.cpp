/*
 * Positions a rectangle's children as a top-down column and can resize the rectangle to fit them.
 * layout() takes one snapshot from entries(), uses it for both the total height and the placement,
 * then keeps it in laidOut_. lateUpdate() takes a fresh snapshot and lays out again when the two
 * differ.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace kv {

std::vector<VerticalLayoutGroup::Entry> VerticalLayoutGroup::entries() const {
    std::vector<Entry> out;
    for (const Transform* t : transform().children()) {
        const GameObject& o = t->gameObject();
        if (!o.activeSelf() || o.isDestroyed()) continue;
        if (const RectTransform* r = o.getComponent<RectTransform>()) out.push_back({t, r->rect().height * t->localScale().y});
    }
    return out;
}

void VerticalLayoutGroup::layout() {
    RectTransform* self = gameObject().getComponent<RectTransform>();
    if (!self) return;
    const std::vector<Entry> list = entries();
    if (fitHeight) {
        float needed = padding.top + padding.bottom;
        for (const Entry& e : list) needed += e.height;
        // Gaps lie only between entries: three of height 30 with spacing 5 and padding 10 above
        // and below need 20 + 90 + 10 = 120.
        if (list.size() > 1) needed += spacing * static_cast<float>(list.size() - 1);
        needed = std::max(needed, minHeight);
        const float grow = needed - self->rect().height;
        if (grow != 0) {
            self->setSizeDelta(self->sizeDelta() + Vec2{0, grow});
            Vec3 p = transform().localPosition();
            p.y -= grow * (1 - self->pivot().y); // the top edge stays where it was
            transform().setLocalPosition(p);
        }
    }
    // Read only after the resize above, since that moves the edges relative to the pivot.
    const Rect area = self->rect(); // in this rectangle's space, from its pivot
    const float left = area.xMin() + padding.left;
    float top = area.yMax() - padding.top;
    for (const Entry& e : list) {
        Transform& t = *const_cast<Transform*>(e.child);
        const RectTransform& r = *t.gameObject().getComponent<RectTransform>();
        Vec3 p = t.localPosition();
        p.x = left - r.rect().xMin() * t.localScale().x;
        p.y = top - r.rect().yMax() * t.localScale().y;
        t.setLocalPosition(p);
        top -= e.height + spacing;
    }
    laidOut_ = list;
    everLaidOut_ = true;
}

void VerticalLayoutGroup::lateUpdate() {
    // The flag forces a first pass even without children, when an empty snapshot would equal the
    // empty laidOut_.
    if (!everLaidOut_ || entries() != laidOut_) layout();
}

} // namespace kv
