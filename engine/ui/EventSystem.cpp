#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace kv {
namespace {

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

struct Walker {
    Vec2 point;
    bool touch;
    std::vector<RaycastResult>& out;
    int depth = 0;

    void visit(GameObject& o, int sortingOrder, bool clipped) {
        if (!o.activeInHierarchy() || o.isDestroyed()) return;
        for (Canvas* c : o.getComponents<Canvas>())
            if (c->enabled()) sortingOrder = c->sortingOrder;
        ++depth;
        RectTransform* rt = o.getComponent<RectTransform>();
        // A mask hides, and so shields from the pointer, whatever lies outside its rectangle.
        if (rt && !clipped)
            if (Mask* m = o.getComponent<Mask>(); m && m->enabled() && !rt->worldRect().contains(point)) clipped = true;
        if (rt && !clipped) {
            for (Graphic* g : o.getComponents<Graphic>()) {
                if (!g->enabled() || !g->raycastTarget || (g->touchOnly && !touch)) continue;
                if (!rt->worldRect().contains(point) || !g->hitTest(point)) continue;
                if (!CanvasGroup::allowsRaycasts(o)) break;
                out.push_back({&o, point, sortingOrder, depth});
                break;
            }
        }
        for (Transform* ch : o.transform().children()) visit(ch->gameObject(), sortingOrder, clipped);
    }
};

} // namespace

EventSystem& EventSystem::current() { return World::current()->system<EventSystem>(); }

GameObject* EventSystem::pointerDown(GameObject& obj, Vec2 position) {
    data_.position = data_.pressPosition = position;
    data_.delta = {};
    GameObject* handled = deliver<PointerDownHandler>(obj, [&](PointerDownHandler& h) { h.onPointerDown(data_); });
    data_.pointerPress = handled ? handled : &obj;
    return handled;
}

GameObject* EventSystem::pointerUp(GameObject& obj, Vec2 position) {
    data_.position = position;
    return deliver<PointerUpHandler>(obj, [&](PointerUpHandler& h) { h.onPointerUp(data_); });
}

GameObject* EventSystem::pointerClick(GameObject& obj, Vec2 position) {
    data_.position = position;
    return deliver<PointerClickHandler>(obj, [&](PointerClickHandler& h) { h.onPointerClick(data_); });
}

GameObject* EventSystem::beginDrag(GameObject& obj, Vec2 position) {
    data_.position = position;
    data_.delta = {};
    data_.dragging = true;
    data_.pointerDrag = &obj;
    GameObject* handled = deliver<BeginDragHandler>(obj, [&](BeginDragHandler& h) { h.onBeginDrag(data_); });
    if (handled) data_.pointerDrag = handled;
    return handled;
}

GameObject* EventSystem::drag(GameObject& obj, Vec2 delta) {
    data_.delta = delta;
    data_.position += delta;
    return deliver<DragHandler>(obj, [&](DragHandler& h) { h.onDrag(data_); });
}

GameObject* EventSystem::endDrag(GameObject& obj) {
    GameObject* handled = deliver<EndDragHandler>(obj, [&](EndDragHandler& h) { h.onEndDrag(data_); });
    data_.dragging = false;
    data_.pointerDrag = nullptr;
    data_.delta = {};
    return handled;
}

GameObject* EventSystem::drop(GameObject& target, GameObject* dragged) {
    data_.pointerDrag = dragged;
    return deliver<DropHandler>(target, [&](DropHandler& h) { h.onDrop(data_); });
}

std::vector<RaycastResult> EventSystem::raycast(Vec2 screenPoint, bool touch) const {
    std::vector<RaycastResult> out;
    Walker w{screenPoint, touch, out};
    for (GameObject* root : world_->scene().rootObjects()) w.visit(*root, 0, false);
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
    Vec2 step = (to - from) / static_cast<float>(steps);
    for (int i = 0; i < steps && item; ++i) drag(*item, step);
    GameObject* dropped = nullptr;
    if (GameObject* under = raycastTop(to)) dropped = drop(*under, item.get());
    if (item) endDrag(*item);
    return dropped;
}

} // namespace kv
