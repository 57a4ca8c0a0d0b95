/*
 * Turns pointer input into handler calls on scene objects and keeps one state record per pointer
 * id. The device calls press, move, release and cancel work on that record, raycast for their
 * targets and hand over to the single-event calls such as pointerDown, drag and drop, which update
 * the event data and deliver it up the parent chain. Handlers can change the scene, so objects
 * needed after a call are held in Ref and tested again. tap and dragAndDrop use the single-event
 * calls directly and leave isDown as it was.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace kv {
namespace {

// The matching components are listed before a handler runs, so a handler that adds components does
// not disturb the walk over components().
template <class Handler>
std::vector<Handler*> handlersOn(GameObject& o) {
    std::vector<Handler*> out;
    for (const auto& c : o.components())
        if (c->isActiveAndEnabled() && !c->isDestroyed())
            if (auto* h = dynamic_cast<Handler*>(c.get())) out.push_back(h);
    return out;
}

// Delivers to the nearest object (from `obj` upward) with a handler of this kind.
template <class Handler, class Call>
GameObject* deliver(GameObject& obj, Call call) {
    // An inactive start object gets nothing, and its parents are not tried either.
    if (!obj.activeInHierarchy()) return nullptr;
    for (GameObject* o = &obj; o;) {
        auto handlers = handlersOn<Handler>(*o);
        if (!handlers.empty()) {
            Ref<GameObject> keep(o);
            for (Handler* h : handlers) call(*h);
            return keep.get();
        }
        Transform* p = o->transform().parent();
        o = p ? &p->gameObject() : nullptr;
    }
    return nullptr;
}

// Walks the hierarchy depth first, parent before children, and appends at most one hit per object.
// depth counts the active objects in visiting order and is not the nesting level: a root, its
// child and that child's next sibling get 1, 2 and 3.
struct Walker {
    Vec2 point;
    bool touch;
    std::vector<RaycastResult>& out;
    int depth = 0;

    void visit(GameObject& o, int sortingOrder, bool clipped) {
        if (!o.activeInHierarchy() || o.isDestroyed()) return;
        // sortingOrder and clipped are passed by value, so what a canvas or mask changes reaches
        // its own subtree and not its siblings.
        for (Canvas* c : o.getComponents<Canvas>())
            if (c->enabled()) sortingOrder = c->sortingOrder;
        ++depth;
        RectTransform* rt = o.getComponent<RectTransform>();
        // A mask hides, and so shields from the pointer, whatever lies outside its rectangle.
        if (rt && !clipped)
            if (RectMask* m = o.getComponent<RectMask>(); m && m->enabled() && !rt->worldRect().contains(point)) clipped = true;
        if (rt && !clipped) {
            for (Graphic* g : o.getComponents<Graphic>()) {
                if (!g->enabled() || !g->raycastTarget || (g->touchOnly && !touch)) continue;
                if (!rt->worldRect().contains(point) || !g->hitTest(point)) continue;
                if (!CanvasGroup::allowsRaycasts(o)) break;
                out.push_back({&o, point, sortingOrder, depth});
                break;
            }
        }
        // Children are visited even when the object itself was missed, since a child's rectangle
        // may reach outside its parent's.
        for (Transform* ch : o.transform().children()) visit(ch->gameObject(), sortingOrder, clipped);
    }
};

} // namespace

EventSystem& EventSystem::current() { return World::current()->system<EventSystem>(); }

EventSystem::Pointer& EventSystem::slot(int pointerId) {
    Pointer& p = pointers_[pointerId];
    p.data.pointerId = pointerId;
    return p;
}

const PointerEventData& EventSystem::pointer(int pointerId) const {
    static const PointerEventData none;
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? none : it->second.data;
}

bool EventSystem::isDown(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.down;
}

GameObject* EventSystem::pointerDown(GameObject& obj, Vec2 position, int pointerId) {
    PointerEventData& d = slot(pointerId).data;
    d.position = d.pressPosition = position;
    d.delta = {};
    GameObject* handled = deliver<PointerDownHandler>(obj, [&](PointerDownHandler& h) { h.onPointerDown(d); });
    // Assigned after delivery, so press handlers still see the earlier pointerPress. With no
    // handler it falls back to the object given.
    d.pointerPress = handled ? handled : &obj;
    return handled;
}

GameObject* EventSystem::pointerUp(GameObject& obj, Vec2 position, int pointerId) {
    PointerEventData& d = slot(pointerId).data;
    d.position = position;
    return deliver<PointerUpHandler>(obj, [&](PointerUpHandler& h) { h.onPointerUp(d); });
}

GameObject* EventSystem::pointerClick(GameObject& obj, Vec2 position, int pointerId) {
    PointerEventData& d = slot(pointerId).data;
    d.position = position;
    return deliver<PointerClickHandler>(obj, [&](PointerClickHandler& h) { h.onPointerClick(d); });
}

GameObject* EventSystem::beginDrag(GameObject& obj, Vec2 position, int pointerId) {
    PointerEventData& d = slot(pointerId).data;
    d.position = position;
    d.delta = {};
    // Set before delivery so that handlers see the drag as running, and not undone here when
    // nobody takes it; move does that for device pointers.
    d.dragging = true;
    d.pointerDrag = &obj;
    GameObject* handled = deliver<BeginDragHandler>(obj, [&](BeginDragHandler& h) { h.onBeginDrag(d); });
    if (handled) d.pointerDrag = handled;
    return handled;
}

GameObject* EventSystem::drag(GameObject& obj, Vec2 delta, int pointerId) {
    PointerEventData& d = slot(pointerId).data;
    d.delta = delta;
    d.position += delta;
    return deliver<DragHandler>(obj, [&](DragHandler& h) { h.onDrag(d); });
}

GameObject* EventSystem::endDrag(GameObject& obj, int pointerId) {
    PointerEventData& d = slot(pointerId).data;
    // Delivered first, so handlers can still read the drag target and the last delta, which are
    // cleared below.
    GameObject* handled = deliver<EndDragHandler>(obj, [&](EndDragHandler& h) { h.onEndDrag(d); });
    d.dragging = false;
    d.pointerDrag = nullptr;
    d.delta = {};
    return handled;
}

GameObject* EventSystem::drop(GameObject& target, GameObject* dragged, int pointerId) {
    PointerEventData& d = slot(pointerId).data;
    d.pointerDrag = dragged;
    return deliver<DropHandler>(target, [&](DropHandler& h) { h.onDrop(d); });
}

GameObject* EventSystem::scroll(Vec2 p, Vec2 notches, bool touch) {
    if (!std::isfinite(notches.x) || !std::isfinite(notches.y) || (notches.x == 0 && notches.y == 0)) return nullptr;
    GameObject* hit = raycastTop(p, touch);
    if (!hit) return nullptr;
    // A local event record keeps a wheel turn from altering the stored state of the mouse or of
    // finger 0.
    PointerEventData d;
    d.pointerId = touch ? 0 : kMousePointer;
    d.position = p;
    d.scrollDelta = notches;
    return deliver<ScrollHandler>(*hit, [&](ScrollHandler& h) { h.onScroll(d); });
}

GameObject* EventSystem::press(int pointerId, Vec2 p, bool touch) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return nullptr;
    if (isDown(pointerId)) cancel(pointerId);
    Pointer& s = slot(pointerId);
    // Marked down before the raycast, so a press on empty screen is tracked until its release,
    // with no object to notify.
    s.down = true;
    s.touch = touch;
    s.dragTried = false;
    s.pressed = nullptr;
    s.data.position = s.data.pressPosition = p;
    s.data.delta = {};
    s.data.dragging = false;
    s.data.pointerDrag = nullptr;
    s.data.pointerPress = nullptr;
    GameObject* hit = raycastTop(p, touch);
    if (!hit) return nullptr;
    // Keeps the raycast hit, not the parent that handled the press, because release compares it
    // with a new raycast before it clicks.
    s.pressed = hit;
    pointerDown(*hit, p, pointerId);
    return hit;
}

void EventSystem::move(int pointerId, Vec2 p) {
    if (!isDown(pointerId) || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
    Pointer& s = slot(pointerId);
    // One attempt per press, made only beyond 4 pixels. After a press at (100, 100), a move to
    // (103, 100) just records the position; a move to (106, 100) begins the drag at (100, 100) and
    // then sends a delta of (6, 0).
    if (s.pressed && !s.data.dragging && !s.dragTried && (p - s.data.pressPosition).magnitude() > kDragThreshold) {
        s.dragTried = true;
        // The drag starts where the press did, so its first movement carries the whole way.
        if (!beginDrag(*s.pressed, s.data.pressPosition, pointerId)) {
            // beginDrag sets both even when no handler accepts; left in place, they would make
            // later moves send drag events.
            s.data.dragging = false;
            s.data.pointerDrag = nullptr;
        }
    }
    if (s.data.dragging && s.data.pointerDrag) drag(*s.data.pointerDrag, p - s.data.position, pointerId);
    else s.data.position = p;
}

void EventSystem::release(int pointerId, Vec2 p) {
    if (!isDown(pointerId)) return;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) p = slot(pointerId).data.position;
    // Runs the last stretch as a move, which may itself begin the drag: a press and a lift 10
    // pixels apart, with no move between, still drag.
    move(pointerId, p);
    Pointer& s = slot(pointerId);
    const bool touch = s.touch;
    Ref<GameObject> pressed = s.pressed;
    Ref<GameObject> dragged = s.data.dragging ? s.data.pointerDrag : Ref<GameObject>();
    // Cleared before the events go out, so a handler that cancels or releases this pointer again
    // finds it already up.
    s.down = false;
    s.pressed = nullptr;
    if (dragged) {
        // The drop goes before endDrag because drop writes pointerDrag and endDrag clears it; in
        // reverse order it would stay set.
        if (GameObject* under = raycastTop(p, touch)) drop(*under, dragged.get(), pointerId);
        if (dragged) endDrag(*dragged, pointerId);
    }
    if (pressed) {
        pointerUp(*pressed, p, pointerId);
        if (!dragged && pressed && raycastTop(p, touch) == pressed.get()) pointerClick(*pressed, p, pointerId);
    }
}

void EventSystem::cancel(int pointerId) {
    if (!isDown(pointerId)) return;
    Pointer& s = slot(pointerId);
    const Vec2 p = s.data.position;
    Ref<GameObject> pressed = s.pressed;
    Ref<GameObject> dragged = s.data.dragging ? s.data.pointerDrag : Ref<GameObject>();
    s.down = false;
    s.pressed = nullptr;
    if (dragged) endDrag(*dragged, pointerId);
    if (pressed) pointerUp(*pressed, p, pointerId);
}

void EventSystem::cancelAll() {
    // The ids are gathered first, so a new pointer id that a handler adds during the cancels is
    // not walked into.
    std::vector<int> down;
    for (const auto& [id, p] : pointers_)
        if (p.down) down.push_back(id);
    for (int id : down) cancel(id);
}

std::vector<RaycastResult> EventSystem::raycast(Vec2 screenPoint, bool touch) const {
    std::vector<RaycastResult> out;
    Walker w{screenPoint, touch, out};
    for (GameObject* root : world_->scene().rootObjects()) w.visit(*root, 0, false);
    // Highest canvas order first, then the latest visited: hits with (order, depth) of (0, 3), (0,
    // 7) and (5, 1) come out as (5, 1), (0, 7), (0, 3).
    std::stable_sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    return out;
}

GameObject* EventSystem::raycastTop(Vec2 screenPoint, bool touch) const {
    auto hits = raycast(screenPoint, touch);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

GameObject* EventSystem::tap(Vec2 screenPoint) {
    GameObject* hit = raycastTop(screenPoint);
    if (!hit) return nullptr;
    Ref<GameObject> target(hit);
    pointerDown(*hit, screenPoint);
    if (target) pointerUp(*target, screenPoint);
    if (target) pointerClick(*target, screenPoint);
    return target.get();
}

GameObject* EventSystem::dragAndDrop(GameObject& obj, Vec2 from, Vec2 to, int steps) {
    steps = std::max(1, steps);
    Ref<GameObject> item(&obj);
    pointerDown(obj, from);
    if (item) beginDrag(*item, from);
    // Four steps from (0, 0) to (100, 0) send 25 pixels each, added to the position that beginDrag
    // put at `from`.
    Vec2 step = (to - from) / static_cast<float>(steps);
    for (int i = 0; i < steps && item; ++i) drag(*item, step);
    GameObject* dropped = nullptr;
    if (GameObject* under = raycastTop(to)) dropped = drop(*under, item.get());
    if (item) endDrag(*item);
    return dropped;
}

} // namespace kv
