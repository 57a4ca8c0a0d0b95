/*
 * Turns the holding pointer's position into axis values. A press takes the hold, later drags with
 * the same id recompute the value from the absolute position, and release, drag end, disable and
 * destroy end in letGo. Axis writes all pass through set.
 */
#include "engine/ui/OnScreenStick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace kv {

void OnScreenStick::onPointerDown(PointerEventData& e) {
    if (e.button != 0 || held_) return;
    held_ = true;
    pointer_ = e.pointerId;
    moveTo(e.position);
}

void OnScreenStick::onPointerUp(PointerEventData& e) {
    if (held_ && e.pointerId == pointer_) letGo();
}

void OnScreenStick::onBeginDrag(PointerEventData& e) {
    if (held_ && e.pointerId == pointer_) moveTo(e.position);
}

void OnScreenStick::onDrag(PointerEventData& e) {
    if (held_ && e.pointerId == pointer_) moveTo(e.position);
}

void OnScreenStick::onEndDrag(PointerEventData& e) {
    if (held_ && e.pointerId == pointer_) letGo();
}

void OnScreenStick::onDisable() { letGo(); }

void OnScreenStick::onDestroy() { letGo(); }

void OnScreenStick::letGo() {
    held_ = false;
    set({});
}

void OnScreenStick::moveTo(Vec2 p) {
    const RectTransform* rt = gameObject().getComponent<RectTransform>();
    if (!rt || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
    const Rect r = rt->worldRect();
    const float reach = radius > 0 ? radius : r.width / 2;
    // Written negated so that a NaN reach is refused along with zero, which the next line would
    // divide by.
    if (!(reach > 0)) return;
    Vec2 v = (p - r.center()) / reach;
    const float length = v.magnitude();
    // Shortens the offset but keeps its direction: with a reach of 50, (60, 80) gives (1.2, 1.6),
    // length 2, and becomes (0.6, 0.8).
    if (length > 1) v = v / length;
    set(v);
}

void OnScreenStick::set(Vec2 v) {
    // Pointer up followed by drag end calls letGo twice; the second finds the value already zero
    // and writes nothing.
    if (v.x == value_.x && v.y == value_.y) return;
    value_ = v;
    InputChannel& in = world().system<InputSystem>().channel(source);
    for (Name n : horizontal) in.setAxis(n, v.x);
    for (Name n : vertical) in.setAxis(n, v.y);
}

} // namespace kv
