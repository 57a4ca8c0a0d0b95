/*
 * Computes a rectangle from its parent's and keeps the anchored position in step with the
 * Transform's local position. sync pulls the local position into the cached anchored one, push
 * writes it back, and both record the pair they agreed on. Setters pull before they push, so a
 * move made through the Transform is not lost. Sizes are not cached: rect climbs the parents on
 * each call.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace kv {
namespace {

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

} // namespace

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().getComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
    Vec2 size = sizeDelta_;
    if (RectTransform* p = parentRect()) {
        Rect pr = p->rect();
        // With a parent 200 wide, anchors at 0 and 1 and a sizeDelta of -20, the width is 180; a
        // pivot of 0.5 then puts the left edge at -90.
        size.x += pr.width * (anchorMax_.x - anchorMin_.x);
        size.y += pr.height * (anchorMax_.y - anchorMin_.y);
    }
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::reference() const {
    RectTransform* p = parentRect();
    if (!p) return {0, 0};
    Rect pr = p->rect();
    Vec2 at{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x, anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {pr.x + pr.width * at.x, pr.y + pr.height * at.y};
}

// Takes a local position set through the Transform (or a new parent) into anchoredPosition.
void RectTransform::sync() const {
    const Vec3& lp = transform().localPosition();
    Vec2 local{lp.x, lp.y};
    Vec2 ref = reference();
    if (synced_ && local == syncedLocal_ && ref == syncedRef_) return;
    // Also reached when only the reference moved, as under a new parent: the object stays where it
    // is, and local 30 against reference 10 now reads as 20.
    anchored_ = local - ref;
    syncedLocal_ = local;
    syncedRef_ = ref;
    synced_ = true;
}

void RectTransform::push() {
    Vec2 ref = reference();
    Vec2 local = anchored_ + ref;
    Vec3 lp = transform().localPosition();
    // Only x and y are laid out here; z keeps the Transform's value.
    if (lp.x != local.x || lp.y != local.y) transform().setLocalPosition({local.x, local.y, lp.z});
    syncedLocal_ = local;
    syncedRef_ = ref;
    synced_ = true;
}

void RectTransform::syncTree() const {
    sync();
    // The walk stops at a child without a RectTransform, as pushChildren does; objects directly
    // below such a child have no parent rectangle to follow.
    for (Transform* c : transform().children())
        if (auto* rt = c->gameObject().getComponent<RectTransform>()) rt->syncTree();
}

void RectTransform::pushChildren() {
    for (Transform* c : transform().children())
        if (auto* rt = c->gameObject().getComponent<RectTransform>()) {
            rt->push();
            rt->pushChildren();
        }
}

// Applies a change of size, anchors or pivot: anchored positions of this rectangle and of
// everything below it are kept, local positions follow.
template <class F>
void RectTransform::change(F&& f) {
    // Must come before f: a sync after the geometry changed would measure old local positions
    // against new references and shift the anchored positions that are to be kept.
    syncTree();
    f();
    push();
    pushChildren();
}

Vec2 RectTransform::anchoredPosition() const {
    sync();
    return anchored_;
}

void RectTransform::setAnchoredPosition(Vec2 v) {
    if (!finite(v)) return;
    sync();
    anchored_ = v;
    push();
}

void RectTransform::setAnchorMin(Vec2 v) {
    if (finite(v)) change([&] { anchorMin_ = v; });
}
void RectTransform::setAnchorMax(Vec2 v) {
    if (finite(v)) change([&] { anchorMax_ = v; });
}
void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    if (finite(min) && finite(max)) change([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}
void RectTransform::setPivot(Vec2 v) {
    if (finite(v)) change([&] { pivot_ = v; });
}
void RectTransform::setSizeDelta(Vec2 v) {
    if (finite(v)) change([&] { sizeDelta_ = v; });
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - mul(sizeDelta_, pivot_); }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + mul(sizeDelta_, Vec2(1 - pivot_.x, 1 - pivot_.y)); }

void RectTransform::setOffsetMin(Vec2 v) {
    if (!finite(v)) return;
    change([&] {
        // d is how far the lower-left corner has to move. Taking it off the size and giving the
        // pivot its (1 - pivot) share holds the upper-right corner: with size 100, anchored 0 and
        // pivot 0.5, a new minimum of -30 gives d 20, size 80, anchored 10, and the maximum stays
        // 50.
        Vec2 d = v - (anchored_ - mul(sizeDelta_, pivot_));
        sizeDelta_ = sizeDelta_ - d;
        anchored_ = anchored_ + mul(d, Vec2(1 - pivot_.x, 1 - pivot_.y));
    });
}

void RectTransform::setOffsetMax(Vec2 v) {
    if (!finite(v)) return;
    change([&] {
        Vec2 d = v - (anchored_ + mul(sizeDelta_, Vec2(1 - pivot_.x, 1 - pivot_.y)));
        sizeDelta_ = sizeDelta_ + d;
        // The pivot takes the share that holds the lower-left corner while the size grows by d.
        anchored_ = anchored_ + mul(d, pivot_);
    });
}

Rect RectTransform::worldRect() const {
    Rect r = rect();
    const Transform& t = transform();
    // Under rotation the extremes can come from different corners, so all four are measured: a 100
    // by 100 square turned 45 degrees spans about 141 by 141.
    Vec3 corners[4] = {t.transformPoint({r.xMin(), r.yMin(), 0}), t.transformPoint({r.xMax(), r.yMin(), 0}),
                       t.transformPoint({r.xMin(), r.yMax(), 0}), t.transformPoint({r.xMax(), r.yMax(), 0})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec3& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace kv
